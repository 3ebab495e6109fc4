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

// A transfer reads a page's pixels; `copied` reads a picture kept as a list (see Snapshot).
enum class Kind : uint8_t { rect, line, spans, text, transfer, copied };

// A transfer's `from` when it reads the page it is drawn on.
constexpr uint8_t FROM_ITSELF = 255;

struct Drawing {
    Kind kind;
    uint8_t color;  // a transfer's page to read, or FROM_ITSELF
    // rect: x0 x1 y0 y1; line: x1 y1 x2 y2; spans: top, rows; text: row, col, n; copied: its
    // snapshot
    int16_t a;
    int16_t b;
    int16_t c;
    int16_t d;
    uint16_t snapshots_end;  // the number of the list's snapshots once this drawing's is in
    uint32_t data_end;       // the size of the list's data once this drawing's part is in it
};

static_assert(sizeof(Drawing) == 16);

struct DrawList;

// The picture of a page that was black and then drawn on: the first `count` drawings of its list.
// The part of a list that a snapshot holds is never changed.
struct Snapshot {
    std::shared_ptr<const DrawList> list;  // none: all black
    size_t count;
};

struct DrawList {
    std::vector<Drawing> drawings;
    // The spans' x0, x1 pairs, the characters of texts, a transfer's rectangle and move.
    std::vector<int16_t> data;
    std::vector<Snapshot> snapshots;
    // Changes whenever drawings are taken off, so that a list and its first n drawings are known
    // again by the two numbers; unique across lists.
    uint64_t version;
};

// A page whose list grows past these has it carried out, so that memory stays bounded.
constexpr size_t MOST_DRAWINGS = 1 << 14;
constexpr size_t MOST_DATA = 1 << 18;
constexpr size_t MOST_SNAPSHOTS = 64;

constexpr int BLACK = -1;

struct Page {
    int base;  // the pixels the page starts from: its own, the other page's, or BLACK
    std::shared_ptr<DrawList> list;
    size_t count = 0;            // the list's first `count` drawings are this page's
    bool reads_other = false;    // a transfer of the list reads the other page's pixels
    bool has_snapshots = false;  // the list reads a snapshot
};

Page pages[GFX_PAGES] = {{0, nullptr, 0, false, false}, {1, nullptr, 0, false, false}};
uint64_t last_version = 0;

// Lists no longer held, kept for their memory (plain pointers, so that nothing is left to do at
// the program's end).
constexpr int KEPT_LISTS = 8;
DrawList* kept_lists[KEPT_LISTS];
int kept_count = 0;

int index_of(int16_t page) {
    return page == 1 ? 1 : 0;
}

int16_t narrow(int value) {
    return static_cast<int16_t>(value);
}

void keep_or_delete(DrawList* list) {
    list->snapshots.clear();  // lets go of the lists it holds
    if (kept_count < KEPT_LISTS) {
        kept_lists[kept_count++] = list;
    } else {
        delete list;
    }
}

std::shared_ptr<DrawList> fresh_list() {
    DrawList* list = kept_count > 0 ? kept_lists[--kept_count] : new DrawList{};
    list->drawings.clear();
    list->data.clear();
    list->version = ++last_version;
    return std::shared_ptr<DrawList>(list, keep_or_delete);
}

uint32_t data_end(const DrawList& list, size_t count) {
    return count == 0 ? 0 : list.drawings[count - 1].data_end;
}

uint16_t snapshots_end(const DrawList& list, size_t count) {
    return count == 0 ? 0 : list.drawings[count - 1].snapshots_end;
}

// Keeps the list's first `count` drawings.
void truncate(DrawList& list, size_t count) {
    if (count == list.drawings.size()) {
        return;
    }
    list.data.resize(data_end(list, count));
    list.snapshots.resize(snapshots_end(list, count));
    list.drawings.resize(count);
    list.version = ++last_version;
}

void drop_list(Page& page) {
    page.list.reset();
    page.count = 0;
    page.reads_other = false;
    page.has_snapshots = false;
}

PageRect transfer_rect(const int16_t* data) {
    return PageRect{data[0], data[1], data[2], data[3]};
}

const PagePixels& snapshot_picture(const Snapshot& snapshot);

// Carries out the list's drawings from `first` to `count` on the page.
void carry_out(PagePixels& page, const DrawList& list, size_t first, size_t count) {
    uint32_t at = data_end(list, first);
    for (size_t i = first; i < count; ++i) {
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
            case Kind::copied:
                raster_transfer(snapshot_picture(list.snapshots[static_cast<size_t>(d.a)]), page,
                                transfer_rect(data), data[4], data[5]);
                break;
        }
        at = d.data_end;
    }
}

// The snapshot drawn out, in a page of its own; the last one drawn is kept for the next that asks.
// (A snapshot's drawings read neither other pixels nor other snapshots.)
const PagePixels& snapshot_picture(const Snapshot& snapshot) {
    static PagePixels picture;
    static bool drawn = false;
    static uint64_t drawn_version = 0;  // 0: all black
    static size_t drawn_count = 0;
    const uint64_t version = snapshot.list ? snapshot.list->version : 0;
    const size_t count = snapshot.list ? snapshot.count : 0;
    if (!drawn || version != drawn_version || count != drawn_count) {
        std::memset(picture, 0, sizeof picture);
        if (count > 0) {
            carry_out(picture, *snapshot.list, 0, count);
        }
        drawn = true;
        drawn_version = version;
        drawn_count = count;
    }
    return picture;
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
    const Page& other = pages[1 - p];
    size_t first = 0;
    if (page.base == BLACK && other.base == BLACK && other.list == page.list && other.count > 0 &&
        other.count < page.count && !page.reads_other) {
        // The other page's picture is the first part of this one's (as when this page is a copy
        // of it drawn on): drawn out once there and copied. (Strictly the first part, so that the
        // other page never comes back here.)
        first = other.count;
        settle(1 - p);
        std::memcpy(pixels[p], pixels[1 - p], sizeof(PagePixels));
    } else if (page.base == BLACK) {
        std::memset(pixels[p], 0, sizeof(PagePixels));
    } else if (page.base != p) {
        std::memcpy(pixels[p], pixels[page.base], sizeof(PagePixels));
    }
    if (page.count > first) {
        carry_out(pixels[p], *page.list, first, page.count);
    }
    page.base = p;
    drop_list(page);
}

// Whether the page's list is held by more than the pages drawn from it (by a snapshot).
bool held_elsewhere(const Page& page) {
    const long holders = page.list == pages[0].list ? 1 : 0;
    return page.list.use_count() > holders + (page.list == pages[1].list ? 1 : 0);
}

// The page takes a copy of its part of its list.
void own_copy(Page& page) {
    std::shared_ptr<DrawList> own = fresh_list();
    const DrawList& shared = *page.list;
    own->drawings.assign(shared.drawings.begin(),
                         shared.drawings.begin() + static_cast<long>(page.count));
    own->data.assign(shared.data.begin(), shared.data.begin() + data_end(shared, page.count));
    own->snapshots.assign(shared.snapshots.begin(),
                          shared.snapshots.begin() + snapshots_end(shared, page.count));
    page.list = std::move(own);
}

// Whether the list takes one more drawing with n values of data.
bool has_room(const DrawList& list, size_t n) {
    return list.drawings.size() < MOST_DRAWINGS && list.data.size() + n <= MOST_DATA &&
           list.snapshots.size() < MOST_SNAPSHOTS;
}

// list_for_drawing when the page's list is shared, runs past its part, is full or is none.
DrawList& list_made_for_drawing(int p, size_t n) {
    Page& page = pages[p];
    const Page& other = pages[1 - p];
    const auto room = [&] { return has_room(*page.list, n); };
    if (page.list &&
        ((page.list == other.list && other.count > page.count) || held_elsewhere(page))) {
        own_copy(page);  // another holder uses the list past this page's part
    } else if (page.list) {
        // What lies past this page's part (drawn by a page that has moved on) belongs to no one.
        truncate(*page.list, page.count);
    }
    if (page.list && !room()) {
        settle(p);
    }
    if (!page.list) {
        page.list = fresh_list();
    }
    return *page.list;
}

// The page's own part of its list, ready for one more drawing with n values of data.
inline DrawList& list_for_drawing(int p, size_t n) {
    const Page& page = pages[p];
    DrawList* list = page.list.get();
    if (list != nullptr && list->drawings.size() == page.count && has_room(*list, n)) {
        return *list;  // the page's part is the whole list, and there is room
    }
    return list_made_for_drawing(p, n);
}

// Adds the drawing to the page's list, with n values of data and, for a copied picture, its
// snapshot.
void add(int p, Drawing drawing, const int16_t* data, size_t n,
         const Snapshot* snapshot = nullptr) {
    DrawList& list = list_for_drawing(p, n);
    if (snapshot != nullptr) {
        drawing.a = narrow(static_cast<int>(list.snapshots.size()));
        list.snapshots.push_back(*snapshot);
    }
    if (n > 0) {
        list.data.insert(list.data.end(), data, data + n);
    }
    drawing.data_end = static_cast<uint32_t>(list.data.size());
    drawing.snapshots_end = static_cast<uint16_t>(list.snapshots.size());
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
        case Kind::transfer:
        case Kind::copied: {
            const PageRect moved = transfer_rect(data);
            return inside(r, moved.x0 + data[4], moved.x1 + data[4], moved.y0 + data[5],
                          moved.y1 + data[5]);
        }
    }
    return false;
}

// Drops the page's last drawings while the rectangle covers them, down to what the other page
// shares of the list; the page's list is its own part (list_for_drawing).
void drop_covered_tail(int p, const PageRect& covered) {
    Page& page = pages[p];
    if (!page.list || held_elsewhere(page)) {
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
    truncate(list, count);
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
    pages[d].has_snapshots = pages[s].has_snapshots;
}

void page_draw_rect(int16_t page, int x0, int x1, int y0, int y1, uint8_t color) {
    add(index_of(page),
        Drawing{Kind::rect, color, narrow(x0), narrow(x1), narrow(y0), narrow(y1), 0, 0}, nullptr,
        0);
}

void page_draw_line(int16_t page, int x1, int y1, int x2, int y2, uint8_t color) {
    add(index_of(page),
        Drawing{Kind::line, color, narrow(x1), narrow(y1), narrow(x2), narrow(y2), 0, 0}, nullptr,
        0);
}

void page_draw_spans(int16_t page, int top, int rows, const int16_t* spans, uint8_t color) {
    add(index_of(page), Drawing{Kind::spans, color, narrow(top), narrow(rows), 0, 0, 0, 0}, spans,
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
        add(index_of(page), Drawing{Kind::text, color, row, narrow(col + from), part, 0, 0, 0},
            codes, static_cast<size_t>(part));
    }
}

void page_transfer(int16_t source, int16_t dest, const PageRect& rect, int dx, int dy) {
    const int s = index_of(source);
    const int d = index_of(dest);
    const int16_t data[6] = {narrow(rect.x0), narrow(rect.x1), narrow(rect.y0),
                             narrow(rect.y1), narrow(dx),      narrow(dy)};
    if (s == d) {
        add(d, Drawing{Kind::transfer, FROM_ITSELF, 0, 0, 0, 0, 0, 0}, data, 6);
        return;
    }
    const Page& from = pages[s];
    const auto keep_source = [&] {
        return from.base == BLACK && !from.reads_other && !from.has_snapshots;
    };
    if (keep_source() && pages[d].list && pages[d].list == from.list) {
        own_copy(pages[d]);  // a list never holds a snapshot of itself
    }
    // What the transfer covers of the destination is never seen.
    list_for_drawing(d, 6);
    drop_covered_tail(d, PageRect{rect.x0 + dx, rect.x1 + dx, rect.y0 + dy, rect.y1 + dy});
    if (keep_source()) {  // asked again: making room on the destination may have settled it
        // A black page drawn on: the destination keeps its list as it stands now.
        const Snapshot snapshot{from.list, from.count};
        add(d, Drawing{Kind::copied, 0, 0, 0, 0, 0, 0, 0}, data, 6, &snapshot);
        pages[d].has_snapshots = true;
        return;
    }
    settle(s);  // its pixels are kept as they stand until the destination is carried out
    add(d, Drawing{Kind::transfer, static_cast<uint8_t>(s), 0, 0, 0, 0, 0, 0}, data, 6);
    pages[d].reads_other = true;
}
