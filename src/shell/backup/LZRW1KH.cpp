/*
 * Decodes one block of the older archive format. A first byte equal to the stored flag marks a
 * block kept as is. Otherwise 16-bit control words follow, each governing the next 16 items. A
 * clear bit copies one literal byte; a set bit is either a back-reference or a run. Every read is
 * checked against the block's end, and the output against kBufferSize.
 */
#include "shell/backup/LZRW1KH.h"

namespace LZRW1KH {

namespace {
constexpr unsigned char kStoredFlag = 128;
}

std::optional<QByteArray> Decompress(const QByteArray& block) {
    const auto* in = reinterpret_cast<const unsigned char*>(block.constData());
    const qsizetype size = block.size();
    if (size == 0 || size > kBufferSize) return std::nullopt;
    // A stored block: everything after the flag byte is the data.
    if (in[0] == kStoredFlag) return block.mid(1);

    QByteArray out;
    out.reserve(kBufferSize);
    qsizetype pos = 1;
    unsigned control = 0;
    int itemsLeft = 0;
    while (pos < size) {
        if (itemsLeft == 0) {
            if (pos + 2 > size) return std::nullopt;
            // The control word is big-endian, and its bits are used from the top.
            control = (unsigned(in[pos]) << 8) | in[pos + 1];
            pos += 2;
            itemsLeft = 16;
            // A control word may close the block when its items are used up.
            if (pos == size) break;
        }
        const bool isItem = (control & 0x8000u) != 0;
        control = (control << 1) & 0xffffu;
        --itemsLeft;
        if (!isItem) {
            out.append(char(in[pos++]));
        } else {
            if (pos + 2 > size) return std::nullopt;
            // Example: the bytes 0x01 0x25 give offset 1*16+2 = 18 and count 5+3 = 8, so eight
            // bytes are copied starting 18 back.
            const int offset = int(in[pos]) * 16 + (in[pos + 1] >> 4);
            if (offset != 0) {
                const int count = (in[pos + 1] & 0x0f) + 3;
                pos += 2;
                if (offset > out.size()) return std::nullopt;
                // Byte by byte: the source may overlap what is being written.
                for (int i = 0; i < count; ++i) out.append(out.at(out.size() - offset));
            } else {
                if (pos + 4 > size) return std::nullopt;
                // Offset zero marks a run: the count is the next two bytes plus 16. Example: 00 00
                // 04 41 gives 20 copies of the byte 0x41.
                const int count = int(in[pos + 1]) * 256 + int(in[pos + 2]) + 16;
                out.append(QByteArray(count, char(in[pos + 3])));
                pos += 4;
            }
        }
        // Checked after each item, so a run or copy that overflows ends decoding before the next
        // item is read.
        if (out.size() > kBufferSize) return std::nullopt;
    }
    return out;
}

}  // namespace LZRW1KH
