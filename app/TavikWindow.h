// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <vector>

class LinkStatusLine;
class QAction;
class QMenu;
struct Program;

// The main window "Tavik": a narrow title-and-menu bar with the link's status line under it. It owns the
// poll and station-ID timers, opens the other windows from its menus, and carries every way out of the
// program (each saves the configuration first and ends the run at once).
class TavikWindow : public QMainWindow {
    Q_OBJECT

public:
    enum class Menu { File, Radio, Spectrum, Voice, Help };
    static constexpr int kAboutItem = 0;
    static constexpr int kCommItem = 1;
    static constexpr int kOpenItem = 3;
    static constexpr int kSaveItem = 4;
    static constexpr int kExitItem = 6;
    // At the end of the Radio menu, after a separator, so the panels keep their places.
    static constexpr int kShareItem = 9;
    // In the Spectrum menu.
    static constexpr int kParametersItem = 0;
    static constexpr int kDisplayItem = 1;
    static constexpr int kDisplay3DItem = 2;
    static constexpr int kBandScopeItem = 3;
    // In the Voice menu.
    static constexpr int kPlayItem = 0;
    static constexpr int kRecordItem = 1;
    static constexpr int kVoiceItem = 2;
    static constexpr int kMixerItem = 3;
    // In the Help menu, and the topics its items open.
    static constexpr int kOnHelpItem = 0;
    static constexpr int kGeneralItem = 1;
    static constexpr int kContentsItem = 2;
    static constexpr int kKeyboardItem = 3;
    static constexpr int kContentsTopic = 0;
    static constexpr int kKeyboardTopic = 10;
    static constexpr int kGeneralTopic = 100;

    explicit TavikWindow(Program& program);

    QMenu* menu(Menu menu) const;
    // Item `index` of the menu's item array (mnuFile, mnuRadio, mnuDisplay, mnuVoice, mnuHelp); separators
    // count as items, as in the File menu.
    QAction* item(Menu menu, int index) const;
    void setMenuEnabled(Menu menu, bool enabled);
    // Enables or disables the Spectrum items other than `openItem`: while one of the analyser's windows
    // is open, the others are kept from changing the format under it or capturing beside it. The band
    // scope records in a format of its own, so it and the parameters window leave each other alone.
    void enableOtherSpectrumItems(int openItem, bool enabled);

    QTimer& PollTimer() { return pollTimer_; }
    LinkStatusLine& StatusLine() const { return *statusLine_; }
    QTimer& IDTimer() { return idTimer_; }
    // The last step of start-up: the service pass from now on every 250 ms.
    void startPolling();

    // The click handlers of the item arrays, by item index; the keyboard dispatcher uses them too.
    void FileItem(int index);
    void RadioItem(int index);
    void DisplayItem(int index);
    void VoiceItem(int index);
    void HelpItem(int index);

    // Saves the configuration, the windows' places and a recording in hand, closes the help viewer,
    // stops the voice keyer, lowers DTR and ends the run at once.
    void ExitProgram();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct ItemSpec {
        const char* caption;
        QKeySequence shortcut;
        int helpContext;
    };
    void addMenu(Menu menu, const char* name, const char* caption, int helpContext,
                 const std::vector<ItemSpec>& items, void (TavikWindow::*handler)(int));
    void sharingChanged();
    void fitStatusLine();

    Program& program_;
    QTimer idTimer_;
    QTimer pollTimer_;
    std::array<QMenu*, 5> menus_{};
    std::array<std::vector<QAction*>, 5> items_;
    std::vector<int> openSpectrumItems_;  // the Spectrum items whose windows keep others closed
    LinkStatusLine* statusLine_ = nullptr;
};
