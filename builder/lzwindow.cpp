#include "builder/lzwindow.h"

#include <algorithm>
#include <stdexcept>

namespace {

void Rebase(std::vector<int32_t>& table, size_t shift) {
  const int32_t s = static_cast<int32_t>(shift);
  for (int32_t& v : table) v = v >= s ? v - s : -1;
}

}  // namespace

void LzWindow::Slide(size_t shift) {
  std::memmove(bytes.data(), bytes.data() + shift, filled - shift);
  filled -= shift;
  base += shift;
  insertedUpTo = insertedUpTo > shift ? insertedUpTo - shift : 0;
  Rebase(head, shift);
  Rebase(chain, shift);
  Rebase(near, shift);
}

void LzWindow::Append(const unsigned char* input, size_t count, size_t keepFrom) {
  if (count > PieceSize) throw std::logic_error("LzWindow::Append: more than a piece at once");
  if (filled + count > Capacity) {
    size_t keep = std::min(keepFrom, insertedUpTo);
    size_t shift = keep > AceDictionarySize ? keep - AceDictionarySize : 0;
    if (filled - shift + count > Capacity) throw std::logic_error("LzWindow::Append: the parse fell behind");
    Slide(shift);
  }
  std::memcpy(bytes.data() + filled, input, count);
  filled += count;
}
