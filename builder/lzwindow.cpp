/*
 * Moves the window forward when new input would overflow the buffer. Every stored index is
 * relative to bytes[0], so the tables shift along with the bytes.
 */
#include "builder/lzwindow.h"

#include <algorithm>
#include <stdexcept>

namespace {

void Rebase(int32_t* table, size_t count, size_t shift) {
  const int32_t s = static_cast<int32_t>(shift);
  // With a shift of 100, index 250 becomes 150, while 99 has left the buffer and becomes -1.
  for (size_t k = 0; k < count; ++k) table[k] = table[k] >= s ? table[k] - s : -1;
}

}  // namespace

void LzWindow::Slide(size_t shift) {
  std::memmove(bytes.data(), bytes.data() + shift, filled - shift);
  filled -= shift;
  base += shift;
  insertedUpTo = insertedUpTo > shift ? insertedUpTo - shift : 0;
  for (LzRow& row : rows) Rebase(row.at, LzRow::Entries, shift);
  Rebase(near.data(), near.size(), shift);
  Rebase(far.data(), far.size(), shift);
}

void LzWindow::Append(const unsigned char* input, size_t count, size_t keepFrom) {
  if (count > PieceSize) throw std::logic_error("LzWindow::Append: more than a piece at once");
  if (filled + count > Capacity) {
    // Positions not yet entered in the tables must survive the slide too.
    size_t keep = std::min(keepFrom, insertedUpTo);
    size_t shift = keep > AceDictionarySize ? keep - AceDictionarySize : 0;
    // Checked before Slide, so a throw leaves the window unchanged.
    if (filled - shift + count > Capacity) throw std::logic_error("LzWindow::Append: the parse fell behind");
    Slide(shift);
  }
  std::memcpy(bytes.data() + filled, input, count);
  filled += count;
}
