#pragma once

#include <QString>
#include <QVariant>

// Every option of "settings.ini". The table in SettingKey.cpp gives each
// its key in the file and its default.
enum class SettingKey
{
    Id,
    PassWord,
    SavePassWord,
    AutoLogin,
    WindowTop,
    AutoHide,
    CloseMode,
    CopyUrlMode,
    DisplayAndMoveSearchBt,
    CloseQuestion,
    FirstRun,
    MessageIntervalSeconds,
    WebIdleExitSeconds,
    NoTrayNoticeShown,
};

struct SettingDefinition
{
    SettingKey key;
    const char *name; // key in the INI file
    QVariant defaultValue;
};

const SettingDefinition &settingDefinition(SettingKey key);
