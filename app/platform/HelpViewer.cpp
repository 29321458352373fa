// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpViewer.h"

#include "DataFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <functional>

namespace {

// Shows HTML help pages, picked by topic, in a window with history and a find bar. A help call
// becomes a topic name, the help folder is located and its pages are scanned for element ids that
// begin with "topic-", and the browser is sent to the page and anchor that match. When the folder
// or the topic is missing, the browser is sent to a "note" URL instead, whose HTML is built here
// from the values in its query. The window is made for the first topic and then kept, and its
// Contents and Using Help buttons call back into the same path.
const QString kHelpFolderName = QStringLiteral("tavik-help");
const QString kContentsTopic = QStringLiteral("0");
const QString kNoteScheme = QStringLiteral("note");

// A note of the viewer's own is a page of the "note" scheme, so it takes its place in the history.
QUrl noteUrl(const QString& kind, const QList<std::pair<QString, QString>>& values) {
    QUrl url;
    url.setScheme(kNoteScheme);
    url.setPath(kind);
    QUrlQuery query;
    for (const auto& [key, value] : values) {
        query.addQueryItem(key, value);
    }
    url.setQuery(query);
    return url;
}

// The URL's path picks the note and its query fills in the text; a path other than "missing-topic"
// gives the note about missing help pages.
QString noteHtml(const QUrl& url) {
    const QUrlQuery query(url);
    const auto value = [&query](const char* key) {
        // The value is decoded from its URL form first and then escaped for HTML, so a folder
        // named a<b shows as written instead of opening a tag.
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).toHtmlEscaped();
    };
    if (url.path() == QStringLiteral("missing-topic")) {
        // Both values go in through one arg call, which fills the markers in a single pass, so a
        // folder name that contains %2 is not replaced by the topic.
        return QStringLiteral(
                   "<html><head><title>No such topic</title></head><body><h2>No such topic</h2>"
                   "<p>The help in %1 has no topic %2.</p>"
                   "<p>Press Contents to see the topics there are.</p></body></html>")
            .arg(value("folder"), value("topic"));
    }
    return QStringLiteral(
               "<html><head><title>No help pages</title></head><body><h2>No help pages</h2>"
               "<p>Tavik looks for its help pages in the folder <b>%1</b>, first in the working folder "
               "(%2), then in the installed data folder (%3), and found it in neither.</p>"
               "<p>Install Tavik (<tt>cmake --install</tt> or its Debian package), or start it in a folder "
               "that holds %1.</p></body></html>")
        .arg(kHelpFolderName.toHtmlEscaped(), value("working"), value("installed"));
}

// The browser serves the viewer's notes itself; the help's pages come from their files.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // The browser asks here for each resource it loads, pages and images alike. Only the note
    // scheme is answered from memory.
    QVariant loadResource(int type, const QUrl& name) override {
        if (name.scheme() == kNoteScheme) {
            return noteHtml(name);
        }
        return QTextBrowser::loadResource(type, name);
    }
};

}  // namespace

// The viewer's window: a tool bar with the contents, help on help, back and forward, the page, and a
// find bar under it.
class HelpWindow : public QWidget {
public:
    // The window does not look up topics itself: openTopic hands a topic name back to the viewer,
    // which then calls showPage().
    explicit HelpWindow(std::function<void(const QString&)> openTopic) : openTopic_(std::move(openTopic)) {
        setObjectName(QStringLiteral("TavikHelp"));
        setWindowTitle(QStringLiteral("Tavik Help"));
        resize(760, 620);

        auto* tools = new QToolBar(this);
        tools->setObjectName(QStringLiteral("HelpTools"));
        tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
        toolAction(tools, "Contents", "Contents", QKeySequence(Qt::ALT | Qt::Key_Home),
                   [this] { openTopic_(kContentsTopic); });
        // browser_ is still null at this point. The lambda reads it through `this` only when the
        // action fires, by which time the constructor has set it.
        back_ = toolAction(tools, "Back", "Back", QKeySequence::Back, [this] { browser_->backward(); });
        forward_ =
            toolAction(tools, "Forward", "Forward", QKeySequence::Forward, [this] { browser_->forward(); });
        toolAction(tools, "UsingHelp", "Using Help", QKeySequence(),
                   [this] { openTopic_(HelpTopicName(HelpCommand::HelpOnHelp, 0)); });
        // There is no history yet; the browser's backwardAvailable and forwardAvailable signals
        // switch these two from here on.
        back_->setEnabled(false);
        forward_->setEnabled(false);

        browser_ = new HelpBrowser(this);
        browser_->setObjectName(QStringLiteral("Browser"));
        browser_->setOpenExternalLinks(true);
        connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
        // The signal comes once the new page is loaded, so the title read here is the new one. The
        // find result is cleared because it spoke of the page before.
        connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
            const QString title = browser_->documentTitle();
            setWindowTitle(title.isEmpty() ? QStringLiteral("Tavik Help")
                                           : QStringLiteral("Tavik Help - %1").arg(title));
            findResult_->clear();
        });

        auto* findBar = new QWidget(this);
        auto* findLayout = new QHBoxLayout(findBar);
        findLayout->setContentsMargins(4, 0, 4, 4);
        auto* findLabel = new QLabel(QStringLiteral("F&ind:"), findBar);
        findField_ = new QLineEdit(findBar);
        findField_->setObjectName(QStringLiteral("Find"));
        findField_->setClearButtonEnabled(true);
        // Lets eventFilter() see Enter before the line edit does.
        findField_->installEventFilter(this);
        findLabel->setBuddy(findField_);
        auto* findTools = new QToolBar(findBar);
        findTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
        toolAction(findTools, "FindPrevious", "Previous", QKeySequence::FindPrevious, [this] { find(true); });
        toolAction(findTools, "FindNext", "Next", QKeySequence::FindNext, [this] { find(false); });
        findResult_ = new QLabel(findBar);
        findResult_->setObjectName(QStringLiteral("FindResult"));
        findLayout->addWidget(findLabel);
        findLayout->addWidget(findField_, 1);
        findLayout->addWidget(findTools);
        findLayout->addWidget(findResult_);
        // Typing looks from the start of the match in hand, so the match grows with the text.
        connect(findField_, &QLineEdit::textEdited, this, [this] {
            QTextCursor cursor = browser_->textCursor();
            cursor.setPosition(cursor.selectionStart());
            browser_->setTextCursor(cursor);
            find(false);
        });

        auto* findShortcut = new QAction(this);
        findShortcut->setShortcut(QKeySequence::Find);
        connect(findShortcut, &QAction::triggered, this, [this] {
            findField_->setFocus();
            findField_->selectAll();
        });
        // An action's shortcut works only once the action belongs to a widget; added to the
        // window, it answers wherever the focus is inside it.
        addAction(findShortcut);
        auto* closeShortcut = new QAction(this);
        closeShortcut->setShortcut(Qt::Key_Escape);
        connect(closeShortcut, &QAction::triggered, this, &QWidget::close);
        addAction(closeShortcut);
        // Ctrl+= as well as Ctrl++, which needs Shift on most keyboards.
        const QList<std::pair<QList<QKeySequence>, int>> zooms = {
            {{QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, 1},
            {{QKeySequence(QKeySequence::ZoomOut)}, -1}};
        for (const auto& [keys, zoom] : zooms) {
            auto* action = new QAction(this);
            action->setShortcuts(keys);
            // zoomIn() with a negative step makes the text smaller, so the one handler serves both
            // directions.
            connect(action, &QAction::triggered, this, [this, zoom = zoom] { browser_->zoomIn(zoom); });
            addAction(action);
        }

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(tools);
        layout->addWidget(browser_, 1);
        layout->addWidget(findBar);
    }

    void showPage(const QUrl& url) { browser_->setSource(url); }

protected:
    // Enter in the find field looks for the next match, Shift+Enter for the one before.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == findField_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                find((key->modifiers() & Qt::ShiftModifier) != 0);
                // Returning true ends the key press here, so the line edit does not handle it too.
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QAction* toolAction(QToolBar* bar, const char* name, const char* caption, const QKeySequence& keys,
                        const std::function<void()>& triggered) {
        QAction* action = bar->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        // The shortcut answers while the focus is anywhere in the window, so the find bar's Next
        // and Previous also work from the page.
        action->setShortcutContext(Qt::WindowShortcut);
        // An action without keys, as Using Help is, keeps the tool tip Qt makes from its caption,
        // without empty brackets.
        if (!keys.isEmpty()) {
            action->setToolTip(
                QStringLiteral("%1 (%2)").arg(action->text(), keys.toString(QKeySequence::NativeText)));
        }
        connect(action, &QAction::triggered, this, triggered);
        return action;
    }

    // Looks on from the match in hand and starts again at the other end of the page when it runs out.
    void find(bool backward) {
        const QString text = findField_->text();
        if (text.isEmpty()) {
            findResult_->clear();
            return;
        }
        const QTextDocument::FindFlags flags =
            backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
        // A hit selects the match and moves the browser's cursor to it, which is where the next
        // call goes on from.
        bool found = browser_->find(text, flags);
        if (!found) {
            // A failed search leaves the cursor in place, so it is moved by hand to the far end:
            // the start for a forward search, the end for a backward one. On a page with a single
            // match, Next therefore finds that match again, and "Not found" shows only when both
            // searches fail.
            QTextCursor cursor = browser_->textCursor();
            cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
            browser_->setTextCursor(cursor);
            found = browser_->find(text, flags);
        }
        findResult_->setText(found ? QString() : QStringLiteral("Not found"));
    }

    std::function<void(const QString&)> openTopic_;
    QTextBrowser* browser_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QLineEdit* findField_ = nullptr;
    QLabel* findResult_ = nullptr;
};

// The number is ignored for HelpOnHelp. For other commands it becomes the topic's name in decimal,
// so 12 leads to the element with the id "topic-12".
QString HelpTopicName(HelpCommand command, int number) {
    return command == HelpCommand::HelpOnHelp ? QStringLiteral("using-help") : QString::number(number);
}

// Maps each topic name, without its "topic-" prefix, to a file URL with the anchor. An id of
// "topic-12" in a.html gives the key "12" and a URL that ends in a.html#topic-12. A folder without
// pages gives an empty map.
std::map<QString, QUrl> ReadHelpTopics(const QString& folder) {
    // The id must follow white space and stand in double quotes, and its name may hold only
    // letters, digits and hyphens. Being static, the pattern is compiled once.
    static const QRegularExpression kTopicId(QStringLiteral("\\sid\\s*=\\s*\"topic-([A-Za-z0-9-]+)\""));
    std::map<QString, QUrl> topics;
    const QDir dir(folder);
    // Sorting by name makes the outcome for a repeated id the same on each run.
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        QFile page(dir.filePath(name));
        // A page that cannot be opened is left out, and the topics of the others still work.
        if (!page.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString text = QString::fromUtf8(page.readAll());
        for (const QRegularExpressionMatch& match : kTopicId.globalMatch(text)) {
            QUrl url = QUrl::fromLocalFile(dir.absoluteFilePath(name));
            url.setFragment(QStringLiteral("topic-") + match.captured(1));
            // emplace() keeps an entry that is already there, so for an id in both a.html and
            // b.html the one in a.html wins.
            topics.emplace(match.captured(1), url);
        }
    }
    return topics;
}

QtHelpViewer::QtHelpViewer(QString folder, std::function<void(QWidget&)> made)
    : folder_(std::move(folder)), made_(std::move(made)) {}

// Defined here because the unique_ptr needs the complete HelpWindow class to delete it.
QtHelpViewer::~QtHelpViewer() = default;

// Null until a topic has been shown for the first time.
QWidget* QtHelpViewer::window() const {
    return window_.get();
}

// Close acts only on a window that exists and does not make one; other commands go on to
// showTopic().
void QtHelpViewer::help(HelpCommand command, int number) {
    if (command == HelpCommand::Close) {
        if (window_ != nullptr) {
            window_->close();
        }
        return;
    }
    showTopic(HelpTopicName(command, number));
}

// Without a folder given at construction the search runs again on each call, so the answer can
// change while the program runs.
QString QtHelpViewer::folder() const {
    return folder_.isEmpty() ? FindDataFile(kHelpFolderName) : folder_;
}

// The pages are read once per folder; a folder that changes (another working folder) is read afresh.
const std::map<QString, QUrl>& QtHelpViewer::topicsOf(const QString& folder) {
    // The reference returned stays good until a call with a different folder replaces the map.
    if (folder != readFolder_) {
        topics_ = ReadHelpTopics(folder);
        readFolder_ = folder;
    }
    return topics_;
}

void QtHelpViewer::showTopic(const QString& topic) {
    if (window_ == nullptr) {
        // The callback holds `this`, which is sound because the viewer owns the window and so
        // outlives it.
        window_ = std::make_unique<HelpWindow>([this](const QString& name) { showTopic(name); });
        // The hook is optional and runs once for a window, before its first page is set and before
        // it is shown.
        if (made_) {
            made_(*window_);
        }
    }
    const QString where = folder();
    // A folder given at construction has not been checked before this point, so one that does not
    // exist, or is a plain file, also leads to the note.
    if (where.isEmpty() || !QFileInfo(where).isDir()) {
        window_->showPage(
            noteUrl(QStringLiteral("missing-help"), {{QStringLiteral("working"), QDir::currentPath()},
                                                     {QStringLiteral("installed"), InstalledDataFolder()}}));
    } else {
        const std::map<QString, QUrl>& topics = topicsOf(where);
        const auto found = topics.find(topic);
        // An unknown topic still opens the window, with a note that names the folder and the topic
        // asked for.
        window_->showPage(found != topics.end()
                              ? found->second
                              : noteUrl(QStringLiteral("missing-topic"), {{QStringLiteral("folder"), where},
                                                                          {QStringLiteral("topic"), topic}}));
    }
    // By default, closing a widget only hides it, so show() brings the same window back. Raising
    // and activating it matter when it is already open behind others.
    window_->show();
    window_->raise();
    window_->activateWindow();
}
