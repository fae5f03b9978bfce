// Writes a label file from its description:
//   qlabcom-make-template <description> <label file>

#include "server/TlDoc.h"
#include "templates/LabelTemplate.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <description> <label file>\n", argv[0]);
        return 2;
    }
    std::ifstream description(argv[1]);
    if (!description)
    {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    CTlDoc document;
    CString error;
    if (!LabelTemplate::Build(description, document, error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.GetString());
        return 1;
    }
    if (!document.OnSaveDocument(argv[2]))
    {
        error = document.GetLastError();
        std::fprintf(stderr, "%s: %s\n", argv[1], error.GetString());
        return 1;
    }
    return 0;
}
