#include "scores/score_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "scores/score_file_error.h"

namespace scores {

std::string score_file_path = SCORE_FILE_NAME;

namespace {

constexpr int NAME_OFFSET = 0;
constexpr int SCORE_OFFSET = 11;
constexpr int DATE_OFFSET = 15;

using RecordBytes = uint8_t[SCORE_ENTRY_BYTES];

// Port: field by field, so that the layout and byte order are the file's and not the compiler's.
void encode_entry(const ScoreEntry& entry, RecordBytes& bytes) {
    std::memcpy(bytes + NAME_OFFSET, entry.name, SCORE_TEXT_BYTES);
    const auto score = static_cast<uint32_t>(entry.score);
    for (int i = 0; i < 4; ++i) {
        bytes[SCORE_OFFSET + i] = static_cast<uint8_t>(score >> (8 * i));
    }
    std::memcpy(bytes + DATE_OFFSET, entry.date, SCORE_TEXT_BYTES);
}

ScoreEntry decode_entry(const RecordBytes& bytes) {
    ScoreEntry entry{};
    std::memcpy(entry.name, bytes + NAME_OFFSET, SCORE_TEXT_BYTES);
    uint32_t score = 0;
    for (int i = 0; i < 4; ++i) {
        score |= static_cast<uint32_t>(bytes[SCORE_OFFSET + i]) << (8 * i);
    }
    entry.score = static_cast<int32_t>(score);
    std::memcpy(entry.date, bytes + DATE_OFFSET, SCORE_TEXT_BYTES);
    return entry;
}

}  // namespace

ScoreEntry default_score_entry(int place) {
    ScoreEntry entry{};
    std::memcpy(entry.name, "..........", SCORE_TEXT_BYTES);
    entry.score = 1000000000;
    for (int i = 0; i < place; ++i) {
        entry.score /= 10;
    }
    std::memcpy(entry.date, "  -  -    ", SCORE_TEXT_BYTES);
    return entry;
}

ScoreTable read_score_table(FILE* file) {
    ScoreTable table{};
    int read = 0;
    RecordBytes bytes;
    while (file != nullptr && read < SCORE_ENTRIES &&
           std::fread(bytes, SCORE_ENTRY_BYTES, 1, file) == 1) {
        table[read++] = decode_entry(bytes);
    }
    // Mended: the entries a short file lacks are default records, not undefined bytes.
    for (int place = read; place < SCORE_ENTRIES; ++place) {
        table[place] = default_score_entry(place);
    }
    return table;
}

// Mended: a folder of that name opens in no mode, as on the game's machine, so that it gives the
// score-file error and not a table of failed reads.
FILE* open_score_file(const char* mode) {
    FILE* file = std::fopen(score_file_path.c_str(), mode);
    struct stat status {};
    if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

ScoreTable read_score_file() {
    FILE* file = open_score_file("rb");
    const ScoreTable table = read_score_table(file);
    if (file != nullptr) {
        std::fclose(file);
    }
    return table;
}

ScoreTableBytes score_table_bytes(const ScoreTable& table) {
    uint8_t records[SCORE_ENTRIES][SCORE_ENTRY_BYTES];
    for (int place = 0; place < SCORE_ENTRIES; ++place) {
        encode_entry(table[place], records[place]);
    }
    ScoreTableBytes bytes;
    std::memcpy(bytes.data(), records, bytes.size());
    return bytes;
}

void write_score_table(FILE* file, const ScoreTable& table) {
    const ScoreTableBytes bytes = score_table_bytes(table);
    std::rewind(file);
    // Kept: the first 260 bytes rewritten in place; the file is never shortened.
    // Mended: flushed and synced before the close.
    std::fwrite(bytes.data(), SCORE_ENTRY_BYTES, SCORE_ENTRIES, file);
    std::fflush(file);
    fsync(fileno(file));
}

void create_score_file() {
    FILE* file = open_score_file("wb");
    if (file == nullptr) {
        return;
    }
    write_score_table(file, read_score_table(nullptr));
    std::fclose(file);
}

bool ensure_score_file(const char* test_mode) {
    FILE* file = open_score_file(test_mode);
    if (file != nullptr) {
        std::fclose(file);
        return true;
    }
    file = open_score_file("wb");
    if (file == nullptr) {
        show_score_file_error();
        return false;
    }
    std::fclose(file);
    create_score_file();
    return true;
}

}  // namespace scores
