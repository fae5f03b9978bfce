#pragma once
// A label document's current page as a preview shows it: the paper of its
// sheet, drawn with the background and every object.

#include "objects/LabelPreviewSource.h"

class CTlDoc;

class CDocPreviewSource : public ILabelPreviewSource
{
public:
    explicit CDocPreviewSource(CTlDoc& document) : m_document(document) {}

    CRect GetPageRect() override;
    void DrawPage(CDC* dc) override;
    CTlObjList& GetObjects() override;

private:
    CTlDoc& m_document;
};
