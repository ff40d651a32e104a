#include "SettingKey.h"

#include <array>

namespace {

// Key, name in the file and default of every option. All keys sit at the
// top level of the file, which the INI writer puts under [General].
const std::array<SettingDefinition, 14> &definitions()
{
    static const std::array<SettingDefinition, 14> table = {{
        {SettingKey::Id, "ID", QString()},
        {SettingKey::PassWord, "PassWord", QString()},
        {SettingKey::SavePassWord, "SavePassWord", true},
        {SettingKey::AutoLogin, "AutoLogin", true},
        {SettingKey::WindowTop, "WindowTop", false},
        {SettingKey::AutoHide, "AutoHide", false},
        {SettingKey::CloseMode, "CloseMode", 0},
        {SettingKey::CopyUrlMode, "CopyUrlMode", 1},
        {SettingKey::DisplayAndMoveSearchBt, "DisplayAndMoveSearchBt", false},
        {SettingKey::CloseQuestion, "CloseQuestion", true},
        {SettingKey::FirstRun, "FirstRun", true},
        // Not in the settings dialog: how often the user's messages are
        // fetched. Benchmarks and tests shorten it.
        {SettingKey::MessageIntervalSeconds, "MessageIntervalSeconds", 300},
        // Not in the settings dialog: how long the page windows' process
        // stays once none of its windows is shown; 0 keeps it.
        {SettingKey::WebIdleExitSeconds, "WebIdleExitSeconds", 60},
        // Not in the settings dialog: the user was told once that the
        // client goes on in the background on a desktop without a tray.
        {SettingKey::NoTrayNoticeShown, "NoTrayNoticeShown", false},
    }};
    return table;
}

} // namespace

const SettingDefinition &settingDefinition(SettingKey key)
{
    const auto &table = definitions();
    const auto index = static_cast<std::size_t>(key);
    Q_ASSERT(index < table.size() && table[index].key == key);
    return table[index];
}
