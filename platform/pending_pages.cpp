// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/kit_state/pending_pages.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The pixels of each page as far as its drawing has been carried out. Zero-initialised, they take
// no room in the program.
PagePixels pixels[GFX_PAGES];

enum class Kind : uint8_t { rect, line, spans, text, transfer };

// A transfer's `from` when it reads the page it is drawn on.
constexpr uint8_t FROM_ITSELF = 255;

struct Drawing {
    Kind kind;
    uint8_t color;  // a transfer's page to read, or FROM_ITSELF
    int16_t a;      // rect: x0 x1 y0 y1; line: x1 y1 x2 y2; spans: top, rows; text: row, col, n
    int16_t b;
    int16_t c;
    int16_t d;
    uint32_t data_end;  // the size of the list's data once this drawing's part is in it
};

struct DrawList {
    std::vector<Drawing> drawings;
    // The spans' x0, x1 pairs, the characters of texts, a transfer's rectangle and move.
    std::vector<int16_t> data;
};

// A page whose list grows past these has it carried out, so that memory stays bounded.
constexpr size_t MOST_DRAWINGS = 1 << 14;
constexpr size_t MOST_DATA = 1 << 18;

constexpr int BLACK = -1;

struct Page {
    int base;  // the pixels the page starts from: its own, the other page's, or BLACK
    std::shared_ptr<DrawList> list;
    size_t count = 0;          // the list's first `count` drawings are this page's
    bool reads_other = false;  // a transfer of the list reads the other page's pixels
};

Page pages[GFX_PAGES] = {{0, nullptr, 0, false}, {1, nullptr, 0, false}};
std::shared_ptr<DrawList> spare;  // an emptied list kept for its memory

int index_of(int16_t page) {
    return page == 1 ? 1 : 0;
}

int16_t narrow(int value) {
    return static_cast<int16_t>(value);
}

std::shared_ptr<DrawList> fresh_list() {
    if (spare) {
        return std::move(spare);
    }
    return std::make_shared<DrawList>();
}

uint32_t data_end(const DrawList& list, size_t count) {
    return count == 0 ? 0 : list.drawings[count - 1].data_end;
}

void drop_list(Page& page) {
    if (page.list && page.list.use_count() == 1) {
        page.list->drawings.clear();
        page.list->data.clear();
        spare = std::move(page.list);
    }
    page.list.reset();
    page.count = 0;
    page.reads_other = false;
}

PageRect transfer_rect(const int16_t* data) {
    return PageRect{data[0], data[1], data[2], data[3]};
}

void carry_out(int p, const DrawList& list, size_t count) {
    PagePixels& page = pixels[p];
    uint32_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        const Drawing& d = list.drawings[i];
        const int16_t* data = list.data.data() + at;
        switch (d.kind) {
            case Kind::rect:
                raster_rect(page, d.a, d.b, d.c, d.d, d.color);
                break;
            case Kind::line:
                raster_line(page, d.a, d.b, d.c, d.d, d.color);
                break;
            case Kind::spans:
                raster_spans(page, d.a, d.b, data, d.color);
                break;
            case Kind::text:
                for (int16_t k = 0; k < d.c; ++k) {
                    const auto col = static_cast<int16_t>(d.b + k);
                    raster_glyph(page, col * GFX_CHAR_WIDTH, d.a * GFX_CHAR_HEIGHT,
                                 static_cast<uint8_t>(data[k]), d.color);
                }
                break;
            case Kind::transfer:
                raster_transfer(d.color == FROM_ITSELF ? page : pixels[d.color], page,
                                transfer_rect(data), data[4], data[5]);
                break;
        }
        at = d.data_end;
    }
}

void settle(int p);

// The pixels of page p are about to change: the other page, if its picture is made from them,
// takes them first. (The two pages never both read each other's pixels: a page is settled before
// another reads it.)
void free_dependent(int p) {
    const Page& other = pages[1 - p];
    if (other.base == p || other.reads_other) {
        settle(1 - p);
    }
}

// Carries out the page's drawing, so that its pixels are its picture.
void settle(int p) {
    Page& page = pages[p];
    if (page.base == p && page.count == 0) {
        return;
    }
    free_dependent(p);
    if (page.base == BLACK) {
        std::memset(pixels[p], 0, sizeof(PagePixels));
    } else if (page.base != p) {
        std::memcpy(pixels[p], pixels[page.base], sizeof(PagePixels));
    }
    if (page.count > 0) {
        carry_out(p, *page.list, page.count);
    }
    page.base = p;
    drop_list(page);
}

// The page's own part of its list, ready for one more drawing with n values of data.
DrawList& list_for_drawing(int p, size_t n) {
    Page& page = pages[p];
    const Page& other = pages[1 - p];
    if (page.list && page.list->drawings.size() == page.count &&
        page.list->drawings.size() < MOST_DRAWINGS && page.list->data.size() + n <= MOST_DATA) {
        return *page.list;  // the page's part is the whole list, and there is room
    }
    if (page.list && page.list == other.list && other.count > page.count) {
        // The other page drew on past this page's part of their list: this page takes a copy.
        std::shared_ptr<DrawList> own = fresh_list();
        own->drawings.assign(page.list->drawings.begin(),
                             page.list->drawings.begin() + static_cast<long>(page.count));
        own->data.assign(page.list->data.begin(),
                         page.list->data.begin() + data_end(*page.list, page.count));
        page.list = std::move(own);
    } else if (page.list) {
        // What lies past this page's part (drawn by a page that has moved on) belongs to no one.
        page.list->data.resize(data_end(*page.list, page.count));
        page.list->drawings.resize(page.count);
    }
    if (page.list &&
        (page.list->drawings.size() >= MOST_DRAWINGS || page.list->data.size() + n > MOST_DATA)) {
        settle(p);
    }
    if (!page.list) {
        page.list = fresh_list();
    }
    return *page.list;
}

void add(int p, Drawing drawing, const int16_t* data, size_t n) {
    DrawList& list = list_for_drawing(p, n);
    list.data.insert(list.data.end(), data, data + n);
    drawing.data_end = static_cast<uint32_t>(list.data.size());
    list.drawings.push_back(drawing);
    pages[p].count = list.drawings.size();
}

bool inside(const PageRect& r, int x0, int x1, int y0, int y1) {
    return x0 >= r.x0 && x1 <= r.x1 && y0 >= r.y0 && y1 <= r.y1;
}

// Whether every pixel the drawing can set lies in the rectangle.
bool drawn_inside(const Drawing& d, const int16_t* data, const PageRect& r) {
    switch (d.kind) {
        case Kind::rect:
            return inside(r, d.a, d.b, d.c, d.d);
        case Kind::line:
            return inside(r, std::min(d.a, d.c), std::max(d.a, d.c), std::min(d.b, d.d),
                          std::max(d.b, d.d));
        case Kind::spans:
            if (d.a < r.y0 || d.a + d.b - 1 > r.y1) {
                return false;
            }
            for (int16_t row = 0; row < d.b; ++row) {
                const int x0 = data[2 * row];
                const int x1 = data[2 * row + 1];
                if (x0 <= x1 && (x0 < r.x0 || x1 > r.x1)) {
                    return false;
                }
            }
            return true;
        case Kind::text: {
            const int left = d.b * GFX_CHAR_WIDTH;
            const int top = d.a * GFX_CHAR_HEIGHT;
            return d.b + d.c <= INT16_MAX &&
                   inside(r, left, left + d.c * GFX_CHAR_WIDTH - 1, top, top + GFX_CHAR_HEIGHT - 1);
        }
        case Kind::transfer: {
            const PageRect moved = transfer_rect(data);
            return inside(r, moved.x0 + data[4], moved.x1 + data[4], moved.y0 + data[5],
                          moved.y1 + data[5]);
        }
    }
    return false;
}

// Drops the page's last drawings while the rectangle covers them, down to what the other page
// shares of the list.
void drop_covered_tail(int p, const PageRect& covered) {
    Page& page = pages[p];
    if (!page.list) {
        return;
    }
    const Page& other = pages[1 - p];
    const size_t shared = page.list == other.list ? std::min(other.count, page.count) : 0;
    DrawList& list = *page.list;
    size_t count = page.count;
    while (count > shared) {
        const Drawing& last = list.drawings[count - 1];
        if (!drawn_inside(last, list.data.data() + data_end(list, count - 1), covered)) {
            break;
        }
        --count;
    }
    if (count == page.count) {
        return;
    }
    list.drawings.resize(count);
    list.data.resize(data_end(list, count));
    page.count = count;
}

}  // namespace

void pages_reset() {
    for (int p = 0; p < GFX_PAGES; ++p) {
        drop_list(pages[p]);
        pages[p].base = p;
    }
    std::memset(pixels, 0, sizeof pixels);
}

const PagePixels& page_for_reading(int16_t page) {
    const int p = index_of(page);
    settle(p);
    return pixels[p];
}

PagePixels& page_for_writing(int16_t page) {
    const int p = index_of(page);
    settle(p);
    free_dependent(p);
    return pixels[p];
}

void page_erase(int16_t page) {
    Page& erased = pages[index_of(page)];
    drop_list(erased);
    erased.base = BLACK;
}

void page_copy(int16_t source, int16_t dest) {
    const int s = index_of(source);
    const int d = index_of(dest);
    if (s == d) {
        return;
    }
    if (pages[s].reads_other) {
        settle(s);  // its list reads the pixels the destination is about to stop being
    }
    drop_list(pages[d]);
    pages[d].base = pages[s].base;
    pages[d].list = pages[s].list;
    pages[d].count = pages[s].count;
}

void page_draw_rect(int16_t page, int x0, int x1, int y0, int y1, uint8_t color) {
    add(index_of(page),
        Drawing{Kind::rect, color, narrow(x0), narrow(x1), narrow(y0), narrow(y1), 0}, nullptr, 0);
}

void page_draw_line(int16_t page, int x1, int y1, int x2, int y2, uint8_t color) {
    add(index_of(page),
        Drawing{Kind::line, color, narrow(x1), narrow(y1), narrow(x2), narrow(y2), 0}, nullptr, 0);
}

void page_draw_spans(int16_t page, int top, int rows, const int16_t* spans, uint8_t color) {
    add(index_of(page), Drawing{Kind::spans, color, narrow(top), narrow(rows), 0, 0, 0}, spans,
        2 * static_cast<size_t>(rows));
}

void page_draw_text(int16_t page, int16_t row, int16_t col, const char* text, int16_t n,
                    uint8_t color) {
    int16_t codes[256];
    for (int16_t from = 0; from < n; from = narrow(from + 256)) {
        const int16_t part = narrow(std::min<int>(256, n - from));
        for (int16_t k = 0; k < part; ++k) {
            codes[k] = static_cast<uint8_t>(text[from + k]);
        }
        add(index_of(page), Drawing{Kind::text, color, row, narrow(col + from), part, 0, 0}, codes,
            static_cast<size_t>(part));
    }
}

void page_transfer(int16_t source, int16_t dest, const PageRect& rect, int dx, int dy) {
    const int s = index_of(source);
    const int d = index_of(dest);
    if (s != d) {
        settle(s);  // its pixels are kept as they stand until the destination is carried out
    }
    const int16_t data[6] = {narrow(rect.x0), narrow(rect.x1), narrow(rect.y0),
                             narrow(rect.y1), narrow(dx),      narrow(dy)};
    if (s != d) {
        // What the transfer covers of the destination is never seen (on the same page, the
        // rectangle it reads may overlap it).
        list_for_drawing(d, 6);
        drop_covered_tail(d, PageRect{rect.x0 + dx, rect.x1 + dx, rect.y0 + dy, rect.y1 + dy});
    }
    add(d, Drawing{Kind::transfer, s == d ? FROM_ITSELF : static_cast<uint8_t>(s), 0, 0, 0, 0, 0},
        data, 6);
    if (s != d) {
        pages[d].reads_other = true;
    }
}
