// SPDX-License-Identifier: GPL-2.0-or-later
// A recording as a link to the page: made in the page's format, read back whole, refused with its
// reason when cut off or damaged, and played by vorka-script as its file is.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "recording/recording_link.h"
#include "tests/support/script_tool.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks the round trip between a recording's text and the link fragment that carries it,
// "replay=1.LENGTH.CRC.DATA". The tests build a fragment from a text, read it back bare or behind
// an address, then cut or alter it and compare the reason given. fields_of takes fragments apart
// to set one made here against one the page made. The last test hands a link to the tool and
// expects the picture the plain script gives.
const std::string RECORDING =
    "# vorka session: replay with vorka-script or vorka --replay\n"
    "clock 2026-03-05T10:00:00\nscores none\nwait 7\nkey Enter\nwait 3\nkey Esc\n";

TEST(RecordingLink, ReadsBackTheTextOfALinkOrItsFragment) {
    const std::string fragment = recording_link_fragment(RECORDING);
    for (const std::string& link :
         {fragment, "#" + fragment, "http://127.0.0.1:8000/?clock=2026-03-05T10:00:00#" + fragment,
          "https://example.org/vorka/#" + fragment}) {
        EXPECT_TRUE(is_recording_link(link)) << link;
        std::string text;
        std::string why;
        EXPECT_TRUE(read_recording_link(link, text, why)) << link << ": " << why;
        EXPECT_EQ(text, RECORDING);
    }
    // The second name holds "replay=1." too, but neither at its start nor after a '#', so it stays
    // a file name.
    EXPECT_FALSE(is_recording_link("session.vorka"));
    EXPECT_FALSE(is_recording_link("replays/replay=1.vorka"));
}

// The fields of a fragment: the key with the format, the length, the CRC and the data.
std::vector<std::string> fields_of(const std::string& fragment) {
    std::vector<std::string> fields;
    size_t from = 0;
    // The count is tested before the search, so the split stops at the third dot:
    // "replay=1.4.00000000.AAAA" gives four fields, a text with fewer dots gives fewer.
    for (size_t dot; fields.size() < 3 && (dot = fragment.find('.', from)) != std::string::npos;
         from = dot + 1) {
        fields.push_back(fragment.substr(from, dot - from));
    }
    fields.push_back(fragment.substr(from));
    return fields;
}

TEST(RecordingLink, ALinkMadeHereReadsBackAndMatchesThePagesLink) {
    const std::string folder = std::string(VORKA_TEST_DATA) + "/recordings/";
    const std::string session = read_file(folder + "window_session.vorka");
    std::string long_text;
    for (int i = 0; i < 3000; ++i) {
        long_text += "wait 0." + std::to_string(100000 + i % 997) + "\nkey Left\n";
    }
    for (const std::string& recording : {std::string(), RECORDING, session, long_text}) {
        const std::string fragment = recording_link_fragment(recording);
        std::string text;
        std::string why;
        EXPECT_TRUE(read_recording_link(fragment, text, why)) << why;
        EXPECT_EQ(text, recording);
        // The length counts the characters of the data field, not the bytes of the recording.
        EXPECT_EQ(fields_of(fragment)[1], std::to_string(fields_of(fragment)[3].size()));
    }
    // The link the page made of the same session: the same format and CRC, whatever the bytes
    // its deflate chose.
    const std::string page_link = read_file(folder + "window_session.link");
    // A newline at the end of the file would land in the last field, which is not compared. The
    // length is left out as well, since it varies with the deflated bytes.
    const std::vector<std::string> page = fields_of(page_link.substr(page_link.find('#') + 1));
    const std::vector<std::string> here = fields_of(recording_link_fragment(session));
    EXPECT_EQ(here[0], page[0]);
    EXPECT_EQ(here[2], page[2]);
}

TEST(RecordingLink, ACutOrDamagedLinkSaysSo) {
    const std::string fragment = recording_link_fragment(RECORDING);
    // The data starts after the last dot. Counting back from there, data_at - 2 is the last of the
    // eight CRC digits and data_at - 11, past the dot before them, is the last digit of the
    // length.
    const size_t data_at = fragment.rfind('.') + 1;
    auto with_char = [&](size_t at, char c) { return std::string(fragment).replace(at, 1, 1, c); };
    const std::string flipped_data =
        with_char(data_at + 5, fragment[data_at + 5] == 'A' ? 'B' : 'A');
    const std::string flipped_crc =
        with_char(data_at - 2, fragment[data_at - 2] == '0' ? '1' : '0');
    const std::string cut = "the link is cut off: copy it whole";
    const std::string damaged = "the link is damaged";
    // Data shorter than its length field says is a cut; data one character too long, or a length
    // that is no number, is damage. The 20-digit length in the last case exceeds 64 bits and must
    // count as damage, although its four characters of data are fewer.
    const struct {
        std::string link;
        std::string why;
    } cases[] = {
        {fragment.substr(0, fragment.size() - 1), cut},
        {fragment.substr(0, data_at + 3), cut},
        {fragment.substr(0, data_at), cut},
        {fragment.substr(0, data_at - 4), cut},
        {"replay=1", cut},
        {"replay=", cut},
        {flipped_data, damaged},
        {flipped_crc, damaged},
        {fragment + "A", damaged},
        {with_char(data_at + 2, '+'), damaged},
        {with_char(data_at - 11, 'x'), damaged},
        {"replay=2." + fragment.substr(9), "the link is of another format (2) than this program's"},
        {"replay=1.99999999999999999999.00000000.AAAA", damaged},
    };
    for (const auto& c : cases) {
        // Starts filled, so that the check below proves a refusal empties it.
        std::string text = "left over";
        std::string why;
        EXPECT_FALSE(read_recording_link(c.link, text, why)) << c.link;
        EXPECT_EQ(why, c.why) << c.link;
        EXPECT_EQ(text, "") << c.link;
    }
}

TEST(RecordingLink, AFragmentOfTooMuchTextIsRefusedBeforeItIsAllInflated) {
    // One byte past the limit, yet the fragment stays small: deflate shrinks a run of one
    // character about a thousandfold.
    const std::string fragment =
        recording_link_fragment(std::string(LINK_TEXT_MAX_BYTES + 1, '\n'));
    std::string text;
    std::string why;
    EXPECT_FALSE(read_recording_link(fragment, text, why));
    EXPECT_EQ(why, "the link holds more than 67108864 bytes");
    EXPECT_TRUE(text.empty());
}

TEST(RecordingLink, VorkaScriptPlaysALinkAsItsFile) {
    TempFolder folder;
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    const std::string script = RECORDING + "wait 1\nsnap end.png\n";
    const ToolRun from_file = run_tool(script);
    ASSERT_EQ(from_file.exit_code, 0) << from_file.output;
    const std::string picture = read_file("end.png");
    // Removed so that the picture read after the second run can only come from that run.
    std::filesystem::remove("end.png");
    const ToolRun from_link =
        run_tool_on("http://127.0.0.1:8000/?clock=x#" + recording_link_fragment(script));
    EXPECT_EQ(from_link.exit_code, 0) << from_link.output;
    EXPECT_EQ(read_file("end.png"), picture);
    const ToolRun cut = run_tool_on(recording_link_fragment(script).substr(0, 40));
    EXPECT_EQ(cut.exit_code, 2);
    EXPECT_EQ(cut.output, "vorka-script: the link is cut off: copy it whole\n");
}

}  // namespace
