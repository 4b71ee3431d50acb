#pragma once
// A window that reads its stored row (or its whole table) as it opens and
// writes it back whole on Save. When a read of the opening failed, its
// boxes hold blanks and starting values rather than what is stored, and a
// Save would put those over the stored values: the window refuses to save.
#include <QString>

namespace ui {

// What such a window says when Save is pressed after a read of its opening
// failed.
QString valuesNotReadText();

// Held by such a window. Its values count as not read until the opening
// marks them read; a read that fails afterwards (the same window loading
// another row) marks them not read again.
class ValuesRead {
public:
    // Every read the window's values come from went through.
    void markRead(bool read = true) { read_ = read; }
    bool isRead() const { return read_; }
    // Whether Save may write. When it may not, the operator is told that the
    // values were not read and nothing was saved.
    bool maySave() const;

private:
    bool read_ = false;
};

}  // namespace ui
