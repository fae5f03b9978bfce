#pragma once
// CGridSelection: the selected cells of a sheet while multiple selection is
// on, as an ordered list of rectangular blocks. A later block decides over
// an earlier one (or the first one does with style bit 0x10), so a
// Ctrl-click can unselect one cell inside a selected block.

#include <list>

class CGridCtrl;

// Key flags of the selection calls.
enum
{
    GSEL_SHIFT = 4,
    GSEL_CTRL = 8,
};

// Style bits.
enum
{
    GSEL_CELLSTYLE = 1,
    GSEL_ROWSTYLE = 2,
    GSEL_FIRSTDECIDES = 0x10,
};

class CGridSelection
{
public:
    explicit CGridSelection(CGridCtrl* grid) : m_grid(grid) {}
    virtual ~CGridSelection() = default;

    virtual void Clear();
    virtual void StartBlock(int column, long row);
    virtual int ExtendBlock(int column, long row);
    virtual void Select(int column, long row, int keyFlags);
    virtual void SelectUnlessSelected(int column, long row);
    virtual void SelectByKeyState(int column, long row);
    virtual void ExtendIfMoved(int column, long row);
    virtual void Toggle(int column, long row);
    virtual int GetStartCell(int* column, long* row) const;
    virtual int GetCurrentBlock(int* left, long* top, int* right, long* bottom) const;
    virtual int GetBoundingRange(int* left, long* top, int* right, long* bottom) const;
    virtual int GetBlockCount() const { return m_count; }
    virtual int IsSelected(int column, long row, int* order) const;
    virtual int IsColumnSelected(int column) const;
    virtual int IsRowSelected(long row) const;
    virtual void SetStyle(int bits);
    virtual int GetStyle() const { return m_style; }
    virtual int EnumFirst(int* column, long* row);
    virtual int EnumNext(int* column, long* row);
    virtual int EnumFirstBlock(int* left, long* top, int* right, long* bottom);
    virtual int EnumNextBlock(int* left, long* top, int* right, long* bottom);

    bool HasBlocks() const { return m_hasBlocks; }
    void GetAnchor(int* column, long* row) const
    {
        *column = m_anchorColumn;
        *row = m_anchorRow;
    }

private:
    struct Block
    {
        int startColumn;
        long startRow;
        int endColumn;
        long endRow;
        int left;
        long top;
        int right;
        long bottom;
        bool selected;
    };

    void Normalise(Block& block) const;
    void NotifyChanged(const Block& block);
    void RepaintCovered();
    const Block* Deciding(int column, long row, int* order) const;

    CGridCtrl* m_grid;
    std::list<Block> m_blocks;
    int m_count = 0;
    int m_style = GSEL_CELLSTYLE;
    bool m_hasBlocks = false;
    bool m_justStarted = false;
    int m_startColumn = -1;
    long m_startRow = -1;
    int m_anchorColumn = -1;
    long m_anchorRow = -1;
    int m_enumLeft = 0;
    long m_enumTop = 0;
    int m_enumRight = -1;
    long m_enumBottom = -1;
    int m_enumColumn = 0;
    long m_enumRow = 0;
    bool m_enumerating = false;
    int m_enumBlock = 0;
};
