// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sharp_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/default_palette.h"

namespace {

// SDL's linear scaling works in 16.16 fixed point with 7-bit weights: a pixel shown is the
// vertical mix of two rows of the source, each channel kept as a 15-bit sum, then the horizontal
// mix of two such columns, shifted down by 14 bits.
constexpr int WEIGHT_BITS = 7;
constexpr int WEIGHT_ONE = 1 << WEIGHT_BITS;
constexpr int64_t FIXED_ONE = int64_t{1} << 16;

// Where each of `shown` pixels samples a line of `source` pixels: the two source pixels mixed
// and the weight of the second.
struct Sample {
    int first, second, weight;
};

std::vector<Sample> linear_samples(int source, int shown) {
    const int step = static_cast<int>((FIXED_ONE * source) / shown);
    // The first pixel's centre in source coordinates, rounded as SDL rounds it, less a half.
    const int64_t start = ((int64_t{step} * (FIXED_ONE / 2) + 0x8000) >> 16) - FIXED_ONE / 2;
    std::vector<Sample> samples(static_cast<size_t>(shown));
    int64_t at = start;
    for (Sample& sample : samples) {
        if (at < 0) {
            sample = {0, 0, 0};
        } else if (const int index = static_cast<int>(at >> 16); index > source - 2) {
            sample = {source - 1, source - 1, 0};
        } else {
            sample = {index, index + 1,
                      static_cast<int>((at >> (16 - WEIGHT_BITS)) & (WEIGHT_ONE - 1))};
        }
        at += step;
    }
    return samples;
}

// The page's line under each line of its nearest-neighbour enlargement to `enlarged`.
int nearest(int page, int enlarged, int at) {
    const uint64_t step = (uint64_t(page) << 16) / uint64_t(enlarged);
    return static_cast<int>((step / 2 + step * uint64_t(at)) >> 16);
}

// A pair of the page's pixels one above the other, mixed with a weight of the lower one: each of
// the four channels as its 15-bit sum (kept for a mix with a neighbour), and as the colour shown
// when the column is not mixed with another.
struct Mixes {
    std::array<uint64_t, 256> sums;  // 16 bits a channel, from alpha down to blue
    std::array<uint32_t, 256> shown;
};

uint32_t channel(uint32_t colour, int at) {
    return (colour >> (8 * at)) & 0xFF;
}

// Every pair (upper * 16 + lower) of the 16 colours mixed with this weight.
void mix_colours(uint32_t lower_weight, Mixes& mixes) {
    const uint32_t upper_weight = WEIGHT_ONE - lower_weight;
    for (size_t pair = 0; pair < 256; ++pair) {
        const uint32_t upper = argb(DEFAULT_PALETTE[pair >> 4]);
        const uint32_t lower = argb(DEFAULT_PALETTE[pair & 15]);
        uint64_t sums = 0;
        uint32_t shown = 0;
        for (int at = 3; at >= 0; --at) {
            const uint32_t sum =
                channel(upper, at) * upper_weight + channel(lower, at) * lower_weight;
            sums = (sums << 16) | sum;
            shown = (shown << 8) | (sum >> WEIGHT_BITS);
        }
        mixes.sums[pair] = sums;
        mixes.shown[pair] = shown;
    }
}

// The mixes of every weight, made once: the colours never change.
const std::vector<Mixes>& mixes_of_each_weight() {
    static const std::vector<Mixes> mixes = [] {
        std::vector<Mixes> made(WEIGHT_ONE);
        for (size_t weight = 0; weight < made.size(); ++weight) {
            mix_colours(static_cast<uint32_t>(weight), made[weight]);
        }
        return made;
    }();
    return mixes;
}

// Two columns' sums mixed with a weight of the right one. Each channel's mix fits in 32 bits.
uint32_t mix_columns(uint64_t left, uint64_t right, uint32_t right_weight) {
    const uint64_t left_weight = WEIGHT_ONE - right_weight;
    constexpr uint64_t LOW = 0xFFFF0000FFFFull;  // the first and third channels' sums
    const uint64_t even = ((left & LOW) * left_weight + (right & LOW) * right_weight) >> 14;
    const uint64_t odd =
        (((left >> 16) & LOW) * left_weight + ((right >> 16) & LOW) * right_weight) >> 14;
    return static_cast<uint32_t>((even & 0xFF) | ((odd & 0xFF) << 8) | ((even >> 16) & 0xFF0000) |
                                 ((odd >> 32) << 24 & 0xFF000000u));
}

}  // namespace

uint32_t argb(const PaletteColor& c) {
    return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

std::vector<RowSpan> draw_sharp_picture(const PagePixels& page, const PicturePlacement& place,
                                        int prescale_x, int prescale_y, uint32_t* pixels, int pitch,
                                        int width, int height, const ChangedRows* changed) {
    constexpr uint32_t BLACK = 0xFF000000u;
    const auto row_at = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                           static_cast<ptrdiff_t>(y) * pitch);
    };
    std::vector<RowSpan> drawn;
    if (changed == nullptr) {
        for (int y = 0; y < height; ++y) {
            if (y < place.y || y >= place.y + place.height) {
                std::fill_n(row_at(y), width, BLACK);
            }
        }
        drawn.push_back({0, height});
    }
    const int enlarged_width = GFX_WIDTH * prescale_x;
    const int enlarged_height = GFX_HEIGHT * prescale_y;
    // The page column under each column shown, and the columns that mix two page columns.
    std::vector<uint16_t> under(static_cast<size_t>(place.width));
    std::vector<Sample> mixed_columns;
    const std::vector<Sample> columns = linear_samples(enlarged_width, place.width);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int first = nearest(GFX_WIDTH, enlarged_width, columns[i].first);
        const int second = nearest(GFX_WIDTH, enlarged_width, columns[i].second);
        under[i] = static_cast<uint16_t>(first);
        if (first != second && columns[i].weight != 0) {
            mixed_columns.push_back({static_cast<int>(i), second, columns[i].weight});
        }
    }
    bool one_to_one = place.width == GFX_WIDTH && mixed_columns.empty();
    for (size_t i = 0; i < under.size() && one_to_one; ++i) {
        one_to_one = under[i] == i;
    }
    const std::vector<Sample> rows = linear_samples(enlarged_height, place.height);
    const std::vector<Mixes>& mixes_of = mixes_of_each_weight();
    std::array<uint8_t, GFX_WIDTH> pairs{};
    std::array<uint32_t, GFX_WIDTH> row_shown{};
    for (int j = 0; j < place.height; ++j) {
        const Sample& row = rows[static_cast<size_t>(j)];
        const int upper_row = nearest(GFX_HEIGHT, enlarged_height, row.first);
        const int lower_row = nearest(GFX_HEIGHT, enlarged_height, row.second);
        if (changed != nullptr) {
            if (!(*changed)[static_cast<size_t>(upper_row)] &&
                !(*changed)[static_cast<size_t>(lower_row)]) {
                continue;
            }
            const int y = place.y + j;
            if (!drawn.empty() && drawn.back().first + drawn.back().count == y) {
                ++drawn.back().count;
            } else {
                drawn.push_back({y, 1});
            }
        }
        const uint8_t* upper = page[upper_row];
        const uint8_t* lower = page[lower_row];
        const Mixes& mixes = mixes_of[static_cast<size_t>(row.weight)];
        for (size_t x = 0; x < GFX_WIDTH; ++x) {
            pairs[x] = static_cast<uint8_t>((upper[x] & 15) << 4 | (lower[x] & 15));
            row_shown[x] = mixes.shown[pairs[x]];
        }
        uint32_t* out = row_at(place.y + j);
        std::fill_n(out, place.x, BLACK);
        uint32_t* shown = out + place.x;
        if (one_to_one) {
            std::copy(row_shown.begin(), row_shown.end(), shown);
        } else {
            for (size_t i = 0; i < under.size(); ++i) {
                shown[i] = row_shown[under[i]];
            }
            for (const Sample& column : mixed_columns) {
                const size_t i = static_cast<size_t>(column.first);
                shown[i] = mix_columns(mixes.sums[pairs[under[i]]],
                                       mixes.sums[pairs[static_cast<size_t>(column.second)]],
                                       static_cast<uint32_t>(column.weight));
            }
        }
        std::fill(shown + place.width, out + width, BLACK);
    }
    return drawn;
}
