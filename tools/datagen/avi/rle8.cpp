/** @file rle8.cpp Run-length encoding of 8-bit frames: runs, literal spans and skips. */
#include "rle8.h"

#include <algorithm>

namespace datagen {

namespace {

void put(std::string& out, int a, int b) {
    out.push_back(static_cast<char>(a));
    out.push_back(static_cast<char>(b));
}

/// Writes pixels [x0, x1) of one row: runs of three or more alike as counted runs, the rest
/// as literal spans (three or more bytes, padded to an even length) or single runs.
void encode_span(std::string& out, const uint8_t* row, int x0, int x1) {
    int x = x0;
    while (x < x1) {
        int run = 1;
        while (x + run < x1 && run < 255 && row[x + run] == row[x]) ++run;
        if (run >= 3) {
            put(out, run, row[x]);
            x += run;
            continue;
        }
        // A literal span up to the next run of three.
        int end = x;
        while (end < x1 && end - x < 255) {
            if (end + 2 < x1 && row[end] == row[end + 1] && row[end] == row[end + 2]) break;
            ++end;
        }
        const int count = end - x;
        if (count >= 3) {
            put(out, 0, count);
            out.append(reinterpret_cast<const char*>(row + x), static_cast<size_t>(count));
            if (count & 1) out.push_back(0);
        } else {
            for (int i = 0; i < count; ++i) put(out, 1, row[x + i]);
        }
        x = end;
    }
}

/// Moves the pen from (x, line) to (tx, tline), tline >= line, lines counted bottom-up.
void move_to(std::string& out, int& x, int& line, int tx, int tline) {
    if (tline > line && tx < x) {
        put(out, 0, 0);  // end of line: start of the next
        x = 0;
        ++line;
    }
    while (x != tx || line != tline) {
        const int dx = std::min(255, tx - x), dy = std::min(255, tline - line);
        put(out, 0, 2);
        put(out, dx, dy);
        x += dx;
        line += dy;
    }
}

}  // namespace

std::string encode_rle8(const uint8_t* pixels, const uint8_t* previous, int width, int height) {
    std::string out;
    int x = 0, line = 0;  // pen position; line 0 is the bottom row
    for (int l = 0; l < height; ++l) {
        const uint8_t* row = pixels + static_cast<size_t>(height - 1 - l) * width;
        if (previous == nullptr) {
            encode_span(out, row, 0, width);
            put(out, 0, 0);
            continue;
        }
        const uint8_t* old = previous + static_cast<size_t>(height - 1 - l) * width;
        int p = 0;
        while (p < width) {
            while (p < width && row[p] == old[p]) ++p;
            if (p == width) break;
            // A changed span; gaps shorter than a skip costs are written through.
            int end = p + 1;
            for (;;) {
                while (end < width && row[end] != old[end]) ++end;
                int gap = end;
                while (gap < width && row[gap] == old[gap]) ++gap;
                if (gap < width && gap - end < 6) {
                    end = gap;
                    continue;
                }
                break;
            }
            move_to(out, x, line, p, l);
            encode_span(out, row, p, end);
            x = end;
            p = end;
        }
    }
    put(out, 0, 1);
    if (out.size() == static_cast<size_t>(width) * height) put(out, 0, 1);
    return out;
}

}  // namespace datagen
