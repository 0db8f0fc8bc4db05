/*
 * Draws a placeholder picture from a string and encodes it as a PNG without an image library. The
 * key is hashed to 64 bits, and separate bytes of that hash choose the two gradient colours and
 * the place of a bright disc, so no state is kept between calls. The pixels are built as raw
 * scanlines, compressed with zlib and wrapped in chunks by the helpers above the drawing code.
 */
#include "png_image.h"

#include <cmath>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace {

// PNG integers are big-endian, so the high byte goes first: 720 is written as 00 00 02 D0.
void putU32(std::string &out, uint32_t v)
{
    out += static_cast<char>((v >> 24) & 0xFF);
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

// The length field counts the data alone, while the CRC covers the type and the data. That is why
// `start` is taken after the length has been written. `type` must have four characters.
void putChunk(std::string &out, const char *type, const std::string &data)
{
    putU32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    const uLong crc = crc32(
        0L, reinterpret_cast<const Bytef *>(out.data() + start), static_cast<uInt>(out.size() - start));
    putU32(out, static_cast<uint32_t>(crc));
}

uint64_t hash(const std::string &s)
{
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (const unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

std::string generatedPng(const std::string &key, int width, int height)
{
    const uint64_t h = hash(key);
    const auto channel = [&](int shift) { return static_cast<int>((h >> shift) & 0xFF); };
    // The top row has the full colour and the bottom row a third of it, at most 85 per channel, so
    // the gradient always runs to a darker shade.
    const int r0 = channel(0), g0 = channel(8), b0 = channel(16);
    const int r1 = channel(24) / 3, g1 = channel(32) / 3, b1 = channel(40) / 3;
    // The centre stays between 25% and 75% of each side: for a width of 400, cx lies from 100 to
    // 300.
    const double cx = width * (0.25 + (channel(48) / 255.0) * 0.5);
    const double cy = height * (0.25 + (channel(56) / 255.0) * 0.5);
    const double radius = std::min(width, height) * 0.28;

    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        // A picture one row high would otherwise divide by zero.
        const double t = height > 1 ? double(y) / (height - 1) : 0.0;
        for (int x = 0; x < width; ++x) {
            int r = static_cast<int>(r0 + (r1 - r0) * t);
            int g = static_cast<int>(g0 + (g1 - g0) * t);
            int b = static_cast<int>(b0 + (b1 - b0) * t);
            const double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy < radius * radius) {
                // Halfway to white inside the disc: 100 becomes 177.
                r = (r + 255) / 2;
                g = (g + 255) / 2;
                b = (b + 255) / 2;
            } else if (((x + y) / 24) % 2 == 0) {
                // Outside the disc, x + y in steps of 24 makes diagonal bands, and alternate bands
                // lose an eighth of their brightness.
                r = r * 7 / 8;
                g = g * 7 / 8;
                b = b * 7 / 8;
            }
            raw.push_back(static_cast<unsigned char>(r));
            raw.push_back(static_cast<unsigned char>(g));
            raw.push_back(static_cast<unsigned char>(b));
        }
    }

    // `packedSize` goes in as the room available and comes back as the bytes used, so the buffer
    // is cut to it afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize, raw.data(),
            static_cast<uLong>(raw.size()), 6)
        != Z_OK)
        throw std::runtime_error("png compression failed");
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putU32(header, static_cast<uint32_t>(width));
    putU32(header, static_cast<uint32_t>(height));
    header += '\x08'; // bit depth
    header += '\x02'; // colour type: RGB
    // Compression, filter and interlace method, all zero: deflate, the standard filters, no
    // interlacing.
    header += std::string(3, '\0');
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", "");
    return png;
}
