#pragma once
// The common base of the picture objects (bitmap and clip art): the picture
// file's name, the image option word, and the picture records older label
// files wrote, which are read into a plain image object and turned into a
// bitmap or clip-art object right after the list is read.

#include "base/String.h"
#include "objects/TlObj.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CPalette;

class CImageObj : public CTlObj
{
    DECLARE_SERIAL(CImageObj)

public:
    static constexpr UINT kDerivedSchema = 42;
    static constexpr int kMonoSettingsSize = 30;
    using MonoSettings = std::array<BYTE, kMonoSettingsSize>;

    // The values of an older picture record, kept until the conversion.
    struct LegacyRecord
    {
        int l1 = 0, l2 = 0, l3 = 0;
        WORD l4 = 0;
        int l5 = 0;
        CRect crop, second, source;
        std::vector<BYTE> blob;
        int pictureKind = 0;
        int l6 = 0;
        int effect = 36211;
        int brightness = 50;
        int contrast = 50;
        int photoIndex = 4;
        int flag = 0;
        MonoSettings mono{};
    };

    CImageObj();

    void Serialize(CArchive& ar) override;
    // A new image object with the file name, the rotation and the base's
    // members. The picture classes copy through their own records.
    CTlObj* Clone() const override;
    UINT SupportsAttributes(UINT) const override { return 0; }
    // Offsets the rectangle and answers TRUE, also for no offset.
    BOOL MoveBy(int dx, int dy) override;
    // Takes the rectangle as it is and answers TRUE, also when unchanged.
    BOOL SetRect(const RECT& rect) override;
    BOOL SetRotation(int degrees) override;
    // A picture fits by its proportions; mode 2 is that fit without an
    // anchor handle.
    BOOL FitToRect(const RECT& rect, int mode, int anchorHandle = 0) override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    // In a view: the rectangle grown by half the pen width (its frame is
    // drawn across the edge) before the base's border.
    void Invalidate(ILabelView* view = nullptr) override;
    // Takes over an older record (the bitmap object uses what it needs).
    virtual void TakeLegacyRecord(const LegacyRecord&) {}
    // Puts the picture of a file into the object (ReplaceImageFile). Each
    // picture class answers for itself; FALSE, with the reason, leaves the
    // object as it was.
    virtual BOOL ReplaceImageFile(const CString& path, long mode, CString& error);

    // The picture commands of the editor's menus and of automation:
    // brightness and contrast steps, and the colour effects.
    enum Command : UINT
    {
        kBrightnessUp = 36200,
        kBrightnessDown = 36201,
        kContrastUp = 36202,
        kContrastDown = 36203,
        kMonoSettings = 36204,
        kEffectNormal = 36211,
        kEffectMonochrome = 36212,
        kEffectGrey = 36213,
        kEffectTinted = 36214,
        kEffectNegative = 36215,
        kEffectFaded = 36216,
        kEffectPhoto = 36217,
    };
    static bool IsPictureCommand(UINT id)
    {
        return (id >= kBrightnessUp && id <= kMonoSettings) ||
               (id >= kEffectNormal && id <= kEffectPhoto);
    }
    // Whether a menu may offer the command now, and whether it shows a
    // check mark. A plain image object offers none of them.
    virtual BOOL IsCommandEnabled(UINT id, BOOL* checked = nullptr);
    // Carries the command out; FALSE when it changed nothing.
    // `beforeChange` runs once, just before the object changes, so the
    // caller can keep an undo step of the object as it was.
    virtual BOOL DoCommand(UINT id, const std::function<void()>& beforeChange = {});

    // The rectangle `sub`, given in the units of `reference`, mapped edge by
    // edge onto `shown` (rounding by adding 0.5 and dropping the fraction,
    // toward zero, as stored labels were placed); `shown` itself when the
    // reference has no width or height. Places a cropped picture on the
    // label and, the other way round, the crop from the visible window.
    static CRect CropMap(const CRect& reference, const CRect& shown, const CRect& sub);

    // Whether a path names a picture file this program may read: any path
    // a caller hands in, from automation or a merge record, is checked so.
    static bool IsUsablePictureFile(const CString& path);

    // The monochrome settings of a new picture.
    static MonoSettings DefaultMonoSettings();
    // A photo index outside the photo table's rows is taken as the default.
    static int BoundPhotoIndex(int index);
    // Brightness and contrast run from 0 to 100; a damaged record's value
    // is held to that range, as the colour effects compute with it.
    static int BoundLevel(int level);
    // The one drawing palette of all pictures (a 6 x 6 x 6 colour cube and
    // eight more colours), made by the first picture object. Only a device
    // that shows colours through a palette uses it.
    static CPalette* GetSharedPalette();

    DWORD m_dwImageOption = 0;
    int m_bLegacyLoaded = 0;
    LegacyRecord m_legacy;
    CString m_strFileName;

protected:
    // The older object this one replaced while a label was read. It lives
    // on with its replacement: the archive still knows it by its index, and
    // a later reference to it must find an object (which is then refused)
    // rather than freed memory.
    std::unique_ptr<CImageObj> m_pStoodInFor;

    // The part every picture class writes first. The derived classes are
    // stored with schema 42 only; a plain image object may hold an older
    // picture record (schemas 0 to 2).
    void SerializeImageHeader(CArchive& ar, bool derived);

private:
    void LoadLegacy(CArchive& ar, UINT schema);
};
