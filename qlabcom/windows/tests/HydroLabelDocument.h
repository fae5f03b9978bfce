#pragma once
// The hydro label with a line of test data in each of its three texts, as
// the preview windows' tests show it.

#include "server/TlDoc.h"
#include "templates/LabelTemplate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

inline ::testing::AssertionResult BuildHydroLabelDocument(CTlDoc& document)
{
    std::ifstream description(HYDRO_LABEL_DESCRIPTION);
    CString error;
    if (!LabelTemplate::Build(description, document, error))
        return ::testing::AssertionFailure() << error.GetString();
    for (const auto& [index, text] :
         {std::pair<int, const char*>{0, "Hydro test 2026-12-13  Serial 4711-B"},
          {1, "Test pressure 250 bar  Elastic expansion 38.2 cm3"},
          {2, "Permanent 0.4 %  Result A  Inspector P. Hale"}})
        if (!document.SetText(index, text))
            return ::testing::AssertionFailure() << "text " << index << " not set";
    return ::testing::AssertionSuccess();
}
