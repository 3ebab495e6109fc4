// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/replay_viewer_keys.h"

namespace {

struct ViewerKey {
    PcKey key;
    ViewerCommand command;
};

// As the players of recorded games have them: Space to pause, the period and comma for a frame,
// the arrows for a few seconds, the page keys for a minute. A key with a character is known by
// its character alone, so that Shift and the keyboard's layout do not matter.
constexpr ViewerKey VIEWER_KEYS[] = {
    {KEY_SPACE, ViewerCommand::play_or_pause}, {{'.', 0}, ViewerCommand::frame_ahead},
    {{'>', 0}, ViewerCommand::frame_ahead},    {{',', 0}, ViewerCommand::frame_back},
    {{'<', 0}, ViewerCommand::frame_back},     {KEY_RIGHT, ViewerCommand::ahead},
    {KEY_LEFT, ViewerCommand::back},           {KEY_PAGE_DOWN, ViewerCommand::far_ahead},
    {KEY_PAGE_UP, ViewerCommand::far_back},    {{'-', 0}, ViewerCommand::slower},
    {{'_', 0}, ViewerCommand::slower},         {{'+', 0}, ViewerCommand::faster},
    {{'=', 0}, ViewerCommand::faster},         {KEY_HOME, ViewerCommand::to_start},
};

}  // namespace

std::optional<ViewerCommand> viewer_command_of(PcKey key) {
    for (const ViewerKey& entry : VIEWER_KEYS) {
        const bool same = entry.key.character != 0
                              ? entry.key.character == key.character
                              : key.character == 0 && entry.key.scan == key.scan;
        if (same) {
            return entry.command;
        }
    }
    return std::nullopt;
}
