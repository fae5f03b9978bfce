#pragma once
// The label's picture: a raster picture or a metafile in a rectangle, with
// cropping, a clipping shape, a colour effect, brightness, contrast,
// monochrome settings and a transparent colour. The record keeps the stored
// picture blob as the file holds it, so a picture this program cannot
// unpack is written back unchanged; the picture itself is unpacked from it
// when first needed.

#include "image/DibBuffer.h"
#include "image/PictureCodec.h"
#include "objects/ClipboardPicture.h"
#include "objects/ImageObj.h"

#include <vector>

class CBitmap;
class CRgn;

class CBitmapObj : public CImageObj
{
    DECLARE_SERIAL(CBitmapObj)

public:
    CBitmapObj();

    void Serialize(CArchive& ar) override;
    // Pen and colours; turning too, unless the picture is a metafile.
    UINT SupportsAttributes(UINT mask) const override;
    // The picture settings come along from another bitmap object.
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;
    // The record carries all but the saved rectangle, which a copy keeps
    // too: a replacing picture fits the copy's frame as it would this one's.
    CTlObj* Clone() const override;
    void TakeLegacyRecord(const LegacyRecord& record) override;
    // The monochrome picture record of an older flat label file.
    int ImportRecord(CFile* file, int version, const BYTE* header) override;
    BOOL ReplaceImageFile(const CString& path, long mode, CString& error) override;
    void Draw(CDC* dc, UINT flags) override;
    BOOL MoveBy(int dx, int dy) override;
    BOOL SetRect(const RECT& rect) override;
    BOOL SetRotation(int degrees) override;
    CString GetTypeName() const override;
    // Besides the common ones: 5 puts the natural-size rectangle in `out`
    // (a RECT*) and answers 1, or 0 when there is no picture or no
    // resolution; 27 (`arg` a clipboard format) answers PasteMatch(arg,
    // *out == 1) for an int* `out`, and writes that answer there too; 2
    // answers PasteFormat(arg, out) for the formats on offer (a const
    // std::vector<UINT>* `out`); 33 answers 0 when the application's
    // printer mode is 1 and the clipping shape is an outline shape.
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    // The rectangle the object takes at the picture's natural size, at its
    // top-left corner: a metafile's extent; a bitmap's pixels at the
    // picture resolution, only the cropped part when clipping. False when
    // there is no picture or the resolution is 0.
    bool GetNaturalRect(CRect& rect);
    // Whether a paste of clipboard format `format` (0 for any of the
    // four a picture takes) would fill this object: only one waiting for
    // its picture answers. 1 when `any` or when it names no file; 2 when
    // `path` has the file part of the file it names (any case); else 0.
    int PasteMatch(int format, bool any, const CString* path = nullptr);
    // The clipboard format a paste would take from those `offered`: the
    // one `wanted` names, or with 0 the first of enhanced metafile,
    // metafile picture, DIB and device bitmap; 0 when none is offered.
    static int PasteFormat(int wanted, const std::vector<UINT>* offered);

    // --- Editing (crop handles, picture commands, paste and merge) ---
    // The state byte that puts a bitmap into crop mode: its handles then
    // move the visible window over the picture instead of resizing it.
    static constexpr BYTE kCropMode = 2;
    // The smallest visible window a crop drag leaves, in label units.
    static constexpr int kMinCropSide = 50;
    BOOL MoveHandleTo(int handle, int x, int y) override;
    void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out) override;
    // The visible window with handle `handle` dragged to (x, y) in crop
    // mode: within the picture rectangle and at least kMinCropSide wide
    // and high.
    CRect CropHandleRect(int handle, int x, int y);
    // Makes `rect` the visible window of the picture without moving the
    // picture: the crop rectangle follows.
    BOOL SetCropWindow(const RECT& rect);
    // True when crop mode applies: the state byte asks for it and the
    // picture is a bitmap.
    bool IsCropping();
    // In crop mode the handles of a clipped bitmap stand out in yellow.
    void DrawHandles(CDC* dc, int mode) const override;
    // In crop mode every handle of a bitmap shows the crop cursor.
    HandleCursor GetHandleCursor(int handle) const override;
    // In crop mode a picture clipped to an outline shape has its handles
    // at the outline's points, turned with it; each moves the edges of
    // the visible window nearest to it (CropEdgeHandle).
    int GetHandleCount(int mode) const override;
    POINT GetHandlePoint(int handle, int mode) const override;
    int CropEdgeHandle(int handle) const;
    BOOL IsCommandEnabled(UINT id, BOOL* checked = nullptr) override;
    BOOL DoCommand(UINT id, const std::function<void()>& beforeChange = {}) override;
    // Effects need a bitmap picture that is there.
    bool EffectsAvailable();
    bool IsMonochrome();
    // The grade a brightness or contrast command steps, and its direction.
    int& GradeOf(UINT id);
    static bool RaisesGrade(UINT id);
    // Paste. `file` holds the data of one clipboard format `kind`
    // (ClipboardPicture's formats): an enhanced metafile (kEnhMetafile),
    // the bits of a Windows metafile (kMetafilePict; `data` then points at
    // its x and y extents as two 32-bit values, or is null), a packed
    // bitmap without file header (kDib), a device bitmap (kBitmap; `data`
    // then points at the CBitmap, the handle stays the caller's), or, with kind 0, any of these or
    // a whole bitmap file recognised by its content. No file clears the picture and its file name.
    // FALSE, with the object unchanged, when the data holds no usable picture.
    BOOL ReplaceData(CFile* file, int kind, const BYTE* data) override;
    // Names: the file name shows the field's name. Data: the record's file
    // becomes the picture (FillFromPath).
    void FillFromMergeField(const ILabelMergeFields& fields, BOOL names) override;
    // The picture of a bound object for one merge record: the file name
    // becomes the record's text, and the picture is read from that file.
    // A record whose file cannot be read leaves the object without a
    // picture rather than with the last record's.
    void FillFromPath(const CString& path);
    void ClearPicture();
    // A rectangle of `size` placed in `frame` so that the object's anchor
    // handle of the two meets.
    CRect PlaceInFrame(const CRect& frame, SIZE size) const;

    // The picture (a whole bitmap file or metafile), unpacked from the
    // stored blob; empty when there is none or it cannot be read.
    const ImageBuffer& GetPicture();
    const std::vector<BYTE>& GetJpegData();
    // True when the stored blob was packed by another program.
    bool IsForeignPacked();
    // A new picture (and the JPEG file it came from, if any); the blob is
    // packed from it.
    void SetPicture(ImageBuffer picture, std::vector<BYTE> jpeg = {});
    // Makes a rendered device bitmap the picture, shown whole over `rect`
    // (label units): 1 bit for a monochrome bitmap, else 24 bits. The
    // bitmap's GDI object is deleted in every case. FALSE, with the object
    // unchanged, when the bitmap holds no picture.
    BOOL SetFromBitmap(CBitmap& bitmap, const RECT& rect);
    // Writes a bitmap picture to `path` as the bitmap file it is held as,
    // whatever the name ends in. The file appears whole
    // or not at all, so a failed save leaves an earlier file as it was.
    // FALSE, with the reason, for a metafile, no picture or a file error.
    BOOL SavePicture(const CString& path, CString& error);
    // The picture offered to the clipboard: a bitmap as a packed bitmap
    // (kDib), an enhanced metafile as itself, a placeable metafile as a
    // metafile picture. FALSE for no picture or one that cannot be read.
    BOOL RenderData(ClipboardPicture& out);
    // Whether RenderData gives the picture in clipboard format `format`
    // (in any, for 0).
    BOOL RenderData(UINT format, int) override;
    void DropEffectCache() { m_effectCache.clear(); }
    // The picture with the effect applied (the picture itself when the
    // effect is neutral).
    const ImageBuffer& GetEffectPicture();
    // The outline of the clipping shape (2 to 7) in a rectangle, turned by
    // the object's angle; empty for the rectangle and the ellipse.
    std::vector<POINT> GetClipOutline(const CRect& rect) const;

    CRect m_savedRect;
    CRect m_pictureRect;
    CRect m_cropRect;
    // The picture as stored in the record (packed, or a whole file image).
    // Set as a whole, so that the decoded picture knows it is still the
    // stored one without going over its bytes again.
    const std::vector<BYTE>& GetBlob() const { return m_blob; }
    void SetBlob(std::vector<BYTE> blob);
    // The blob a label stores: the held one, packed when it is not yet.
    std::vector<BYTE> PackedBlob();
    int m_nEffect = 36211;
    int m_nBrightness = 50;
    int m_nContrast = 50;
    int m_nPhotoIndex = 4;
    WORD m_bClipping = 0;
    int m_nClipShape = 0;
    int m_bTransparent = 0;
    COLORREF m_crTransparent = 0;
    MonoSettings m_mono = DefaultMonoSettings();
    WORD m_bOwnFile = 1;

    // Pictures whose shown part has more pixels than this are drawn in
    // bands of rows rather than whole, as are those whose whole drawing
    // fails: a whole copy of a very large picture may not be had.
    static constexpr long long kWholeDrawingPixels = 16LL * 1024 * 1024;
    static long long s_wholeDrawingPixels;
    // A transparent picture is composited at its device size; past this
    // many device pixels it goes in bands.
    static long long s_compositePixels;
    static constexpr int kBandRows = 100;
    static constexpr int kBandOverlap = 10;

private:
    void Decode();
    CRect PictureRect() const;
    void DrawBitmap(CDC* dc, const CRect& rect, UINT flags);
    // Whether any of `rect` lies within what the device shows.
    static bool Shows(CDC* dc, const CRect& rect);
    // One picture (the whole one or a band) drawn from its part `from`
    // (pixels from the top left) into `rect`; false when nothing was drawn.
    // `clip` is the clipping shape of the whole drawing in device units.
    bool BlitPicture(CDC* dc, const CRect& rect, UINT flags, const ImageBuffer& picture, CRect from,
                     const CRgn* clip);
    bool DrawBanded(CDC* dc, const CRect& rect, UINT flags, const ImageBuffer& picture,
                    const CRect& from, const CRgn* clip);
    // The clipping shape's region in device units; false without clipping.
    bool MakeClipRegion(CDC* dc, const CRect& rect, CRgn& region) const;
    void DrawClipOutline(CDC* dc, const CRect& rect);
    // A metafile played at the rectangle's device size; where it draws
    // nothing the background stays.
    void DrawMetafile(CDC* dc, const CRect& rect);

    ImageBuffer m_picture;
    std::vector<BYTE> m_jpeg;
    ImageBuffer m_effectCache;
    bool m_bForeign = false;
    std::vector<BYTE> m_blob;
    // Counts the stored pictures the object has held; the decoded picture
    // belongs to the one it was made from.
    unsigned long m_nBlobGeneration = 0;
    bool m_bDecoded = false;
    unsigned long m_decodedFrom = 0;
};
