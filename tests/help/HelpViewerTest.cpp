// SPDX-License-Identifier: GPL-3.0-or-later
// The real help viewer on the offscreen platform: topics found by their anchors, notes for what is
// missing, back and forward, the contents and help on help, find in page; and the help we ship, whose
// links must all lead somewhere.
#include "platform/HelpViewer.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <map>
#include <set>

namespace {

// The macro must expand to a plain string literal, because QStringLiteral joins a prefix onto it.
// The ShippedHelpTest cases read this folder, while the tests of the viewer itself write their own
// small one.
const QString kShippedHelp = QStringLiteral(TAVIK_HELP_FOLDER);

// A small help folder: pages with topics, and a file that is no page.
class HelpFixture {
public:
    HelpFixture() {
        page("a-contents.html", "Contents",
             R"(<h1 id="topic-0">Contents</h1><p><a href="b-vfo.html">VFO</a></p>)");
        // The find test counts on "bar" standing exactly three times in this body; another one, or
        // one fewer, changes which match the wrap-around lands on.
        page("b-vfo.html", "The VFO",
             R"(<h1 id="topic-301">VFO A</h1><p>Tune with the bar.</p><h2 id="topic-302">VFO B</h2>)"
             R"(<p>The bar tunes VFO B too; the bar is wide.</p>)");
        // Claims topic 301 a second time in a file that sorts after b-vfo.html, so a lookup that
        // let later pages overwrite earlier ones would be caught.
        page("c-copy.html", "A copy", R"(<h1 id="topic-301">Copied VFO A</h1>)");
        // The spaces around the equals sign are deliberate: HTML allows them, so the topic scan
        // has to accept them too.
        page("d-using.html", "Using Help", R"(<h1 id = "topic-using-help">Using help</h1>)");
        // The file holds a well-formed topic anchor but has no .html ending, so 999 must stay
        // unknown to the viewer.
        QFile notes(dir_.filePath("notes.txt"));
        EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write(R"(<p id="topic-999">not a page</p>)");
    }

    QString folder() const { return dir_.path(); }
    // Gives the URL in the form the viewer is expected to report, absolute path and fragment
    // included, so that comparing it with source() checks page and anchor at once.
    QUrl url(const char* name, const char* fragment) const {
        QUrl url = QUrl::fromLocalFile(QDir(dir_.path()).absoluteFilePath(QString::fromLatin1(name)));
        url.setFragment(QString::fromLatin1(fragment));
        return url;
    }

private:
    // ASSERT_TRUE returns from the function it stands in and needs a void one. It works here but
    // not in the constructor, which uses EXPECT_TRUE instead. A failed open leaves this page out,
    // and the constructor goes on to the next.
    void page(const char* name, const char* title, const char* body) {
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The two-argument form of arg() fills both places in one pass, so a percent sign in the
        // title is never taken for the body's place.
        file.write(QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>")
                       .arg(QString::fromLatin1(title), QString::fromLatin1(body))
                       .toUtf8());
    }

    // The folder is deleted with the fixture. Tests declare the fixture before the viewer, so the
    // viewer is destroyed first and its pages exist for as long as it does.
    QTemporaryDir dir_;
};

// Call this only once a help request has made the window, since window() is null until then. The
// widget is found by its object name, so renaming it in the viewer breaks these tests.
QTextBrowser& browser(const QtHelpViewer& viewer) {
    auto* shown = viewer.window()->findChild<QTextBrowser*>(QStringLiteral("Browser"));
    EXPECT_NE(shown, nullptr);
    return *shown;
}

// The same precondition as for browser(): the window must exist. The name is the action's object
// name, not the text in its menu.
QAction& action(const QtHelpViewer& viewer, const char* name) {
    auto* found = viewer.window()->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

TEST(HelpTopicsTest, AnchorsOfPagesNameTheTopicsAndTheFirstPageWins) {
    const HelpFixture help;
    const std::map<QString, QUrl> topics = ReadHelpTopics(help.folder());
    const std::map<QString, QUrl> expected = {
        {"0", help.url("a-contents.html", "topic-0")},
        {"301", help.url("b-vfo.html", "topic-301")},
        {"302", help.url("b-vfo.html", "topic-302")},
        {"using-help", help.url("d-using.html", "topic-using-help")},
    };
    // Comparing whole maps also shows what is absent: no 999 from notes.txt, and 301 pointing to
    // b-vfo.html rather than to the copy.
    EXPECT_EQ(topics, expected);
    // A folder that does not exist gives an empty map, not an error.
    EXPECT_TRUE(ReadHelpTopics(QDir(help.folder()).filePath("absent")).empty());
}

TEST(HelpTopicsTest, CommandsNameTheirTopics) {
    // A topic's name is its anchor without the "topic-" prefix: 503 becomes "503", which an id of
    // "topic-503" answers. Help on help has a word for its name, so no number can collide with it.
    EXPECT_EQ(HelpTopicName(HelpCommand::ShowTopic, 0), "0");
    EXPECT_EQ(HelpTopicName(HelpCommand::ShowTopic, 503), "503");
    EXPECT_EQ(HelpTopicName(HelpCommand::HelpOnHelp, 0), "using-help");
}

TEST(HelpViewerTest, ShowsATopicsPageAtItsAnchor) {
    const HelpFixture help;
    QtHelpViewer viewer(help.folder());
    // Constructing the viewer makes no window; the first request to show something does.
    EXPECT_EQ(viewer.window(), nullptr);
    viewer.help(HelpCommand::ShowTopic, 302);
    ASSERT_NE(viewer.window(), nullptr);
    EXPECT_TRUE(viewer.window()->isVisible());
    EXPECT_EQ(browser(viewer).source(), help.url("b-vfo.html", "topic-302"));
    EXPECT_EQ(viewer.window()->windowTitle(), "Tavik Help - The VFO");
    EXPECT_TRUE(browser(viewer).toPlainText().contains("VFO B"));

    viewer.help(HelpCommand::HelpOnHelp);
    EXPECT_EQ(browser(viewer).source(), help.url("d-using.html", "topic-using-help"));
    EXPECT_EQ(viewer.window()->windowTitle(), "Tavik Help - Using Help");
}

TEST(HelpViewerTest, AMissingTopicOrFolderGetsTheViewersOwnNote) {
    const HelpFixture help;
    struct Case {
        const char* name;
        QString folder;
        int number;
        QString title;
        QStringList says;
    };
    // This path is never created. The note for it has to mention tavik-help and the current
    // directory, which the last case checks.
    const QString absent = QDir(help.folder()).filePath("no-help-here");
    for (const Case& c : {
             Case{"topic the pages lack",
                  help.folder(),
                  999,
                  "Tavik Help - No such topic",
                  {"no topic 999", help.folder()}},
             Case{"a .txt file holds no topic",
                  help.folder(),
                  999,
                  "Tavik Help - No such topic",
                  {"no topic 999"}},
             Case{"no help folder",
                  absent,
                  0,
                  "Tavik Help - No help pages",
                  {"tavik-help", QDir::currentPath()}},
         }) {
        // Each case gets a new viewer, so a window or title left by the case before cannot satisfy
        // its checks.
        QtHelpViewer viewer(c.folder);
        viewer.help(HelpCommand::ShowTopic, c.number);
        // A failure here ends the whole test, not just this case, because the lines below use the
        // window.
        ASSERT_NE(viewer.window(), nullptr) << c.name;
        EXPECT_TRUE(viewer.window()->isVisible()) << c.name;
        EXPECT_EQ(viewer.window()->windowTitle(), c.title) << c.name;
        for (const QString& text : c.says) {
            EXPECT_TRUE(browser(viewer).toPlainText().contains(text)) << c.name << ": " << text.toStdString();
        }
    }
}

TEST(HelpViewerTest, BackForwardContentsAndUsingHelp) {
    const HelpFixture help;
    QtHelpViewer viewer(help.folder());
    viewer.help(HelpCommand::ShowTopic, 301);
    // The actions belong to the window, so they can be fetched only after the first request. They
    // stay the same objects while the history grows, which lets the test keep references to them.
    QAction& back = action(viewer, "Back");
    QAction& forward = action(viewer, "Forward");
    EXPECT_FALSE(back.isEnabled());
    EXPECT_FALSE(forward.isEnabled());

    // From here the history grows to four places: topic 301, the contents, the note for 998 and
    // the help on help.
    action(viewer, "Contents").trigger();
    EXPECT_EQ(browser(viewer).source(), help.url("a-contents.html", "topic-0"));
    viewer.help(HelpCommand::ShowTopic, 998);  // a note takes its place in the history too
    EXPECT_EQ(browser(viewer).source().scheme(), "note");
    action(viewer, "UsingHelp").trigger();
    EXPECT_EQ(browser(viewer).source(), help.url("d-using.html", "topic-using-help"));

    EXPECT_TRUE(back.isEnabled());
    // The first step back lands on the note, whose text must be there again although no file holds
    // it. The second lands on the contents.
    back.trigger();
    EXPECT_TRUE(browser(viewer).toPlainText().contains("no topic 998"));
    back.trigger();
    EXPECT_EQ(browser(viewer).source(), help.url("a-contents.html", "topic-0"));
    EXPECT_TRUE(forward.isEnabled());
    // Two steps forward pass the note and reach the newest place, where nothing is left to go
    // forward to.
    forward.trigger();
    forward.trigger();
    EXPECT_EQ(browser(viewer).source(), help.url("d-using.html", "topic-using-help"));
    EXPECT_FALSE(forward.isEnabled());
}

TEST(HelpViewerTest, FindLooksOnAndStartsAgainAtTheTop) {
    const HelpFixture help;
    QtHelpViewer viewer(help.folder());
    viewer.help(HelpCommand::ShowTopic, 301);
    auto* field = viewer.window()->findChild<QLineEdit*>(QStringLiteral("Find"));
    auto* result = viewer.window()->findChild<QLabel*>(QStringLiteral("FindResult"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(result, nullptr);
    QTextBrowser& page = browser(viewer);
    const QString text = page.toPlainText();
    // Offsets in the plain text serve as cursor positions, since each paragraph break counts as
    // one character in both.
    const qsizetype first = text.indexOf("bar");
    const qsizetype second = text.indexOf("bar", first + 1);
    const qsizetype third = text.indexOf("bar", second + 1);
    ASSERT_GE(third, 0);

    // Typing finds the first match; Enter goes on, Shift+Enter back, and the last one wraps to the top.
    QTest::keyClicks(field, "bar");
    // Three keystrokes have gone in and the selection is still on the first match, so a longer
    // search text must not move on to the next one.
    EXPECT_EQ(page.textCursor().selectionStart(), first);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(page.textCursor().selectionStart(), second);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(page.textCursor().selectionStart(), first);
    // From the first match, two steps reach the third. One more wraps to the first, and a step
    // back from there wraps to the third.
    action(viewer, "FindNext").trigger();
    action(viewer, "FindNext").trigger();
    EXPECT_EQ(page.textCursor().selectionStart(), third);
    action(viewer, "FindNext").trigger();
    EXPECT_EQ(page.textCursor().selectionStart(), first);
    action(viewer, "FindPrevious").trigger();
    EXPECT_EQ(page.textCursor().selectionStart(), third);
    // Wrapping round is not reported as a failure; the label stays empty as long as something was
    // found.
    EXPECT_TRUE(result->text().isEmpty());

    // No page holds "xyz", so the search fails whatever the field kept of the earlier text.
    QTest::keyClicks(field, "xyz");
    EXPECT_EQ(result->text(), "Not found");
    // A new page clears the verdict.
    viewer.help(HelpCommand::ShowTopic, 0);
    EXPECT_TRUE(result->text().isEmpty());
}

TEST(HelpViewerTest, CloseHidesTheWindowAndMakesNoneWhenThereIsNone) {
    const HelpFixture help;
    QtHelpViewer viewer(help.folder());
    // Closing help that was never opened must not create a window just to hide it.
    viewer.help(HelpCommand::Close);
    EXPECT_EQ(viewer.window(), nullptr);
    viewer.help(HelpCommand::ShowTopic, 0);
    viewer.help(HelpCommand::Close);
    ASSERT_NE(viewer.window(), nullptr);
    EXPECT_FALSE(viewer.window()->isVisible());
    // The next request shows it again, where it was.
    viewer.help(HelpCommand::ShowTopic, 302);
    EXPECT_TRUE(viewer.window()->isVisible());
    // Back is enabled only if topic 0 is still in the history, so closing must hide the window and
    // keep its state.
    EXPECT_TRUE(action(viewer, "Back").isEnabled());
}

TEST(HelpViewerTest, EscClosesTheWindow) {
    const HelpFixture help;
    QtHelpViewer viewer(help.folder());
    viewer.help(HelpCommand::ShowTopic, 0);
    viewer.window()->activateWindow();
    // Activation comes through the event loop, and key shortcuts go to the active window, so the
    // key has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.window()));
    // The key goes to the page rather than to the window, as it does for a reader whose focus is
    // in the text.
    QTest::keyClick(&browser(viewer), Qt::Key_Escape);
    EXPECT_FALSE(viewer.window()->isVisible());
}

// The help we ship: every link leads to a page there (and to an anchor on it), every page can be
// reached from the contents, and no topic is claimed twice.
struct Page {
    QString text;
    QSet<QString> ids;
    QStringList links;
};

// Keys are bare file names, the form in which links name pages, so a link's file part can be
// looked up directly. Ids are checked for repeats here, because the set would silently merge them.
std::map<QString, Page> ShippedPages() {
    // The leading whitespace keeps attributes such as data-id from matching. Only double-quoted
    // values are found, so an id in single quotes would count as missing.
    static const QRegularExpression kId(QStringLiteral("\\sid\\s*=\\s*\"([^\"]+)\""));
    static const QRegularExpression kLink(QStringLiteral("\\shref\\s*=\\s*\"([^\"]+)\""));
    std::map<QString, Page> pages;
    const QDir dir(kShippedHelp);
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        Page page{QString::fromUtf8(file.readAll()), {}, {}};
        for (const QRegularExpressionMatch& id : kId.globalMatch(page.text)) {
            EXPECT_FALSE(page.ids.contains(id.captured(1)))
                << name.toStdString() << " #" << id.captured(1).toStdString();
            page.ids.insert(id.captured(1));
        }
        for (const QRegularExpressionMatch& link : kLink.globalMatch(page.text)) {
            page.links << link.captured(1);
        }
        pages.emplace(name, page);
    }
    return pages;
}

TEST(ShippedHelpTest, EveryLinkLeadsToAPageAndAnchorThere) {
    const std::map<QString, Page> pages = ShippedPages();
    // Without this, a wrong or empty folder would pass, since the loop below would have nothing to
    // check.
    ASSERT_TRUE(pages.count("index.html"));
    for (const auto& [name, page] : pages) {
        EXPECT_TRUE(page.text.contains("<title>")) << name.toStdString();
        // QTextBrowser applies a linked style sheet only when its type is given.
        EXPECT_TRUE(page.text.contains(R"(<link rel="stylesheet" type="text/css" href="style.css">)"))
            << name.toStdString();
        for (const QString& link : page.links) {
            if (link.startsWith("http")) {
                continue;
            }
            // "b.html#topic-5" splits into the file "b.html" and the anchor "topic-5". "#topic-5"
            // has an empty file part and means the page it stands on.
            const QString file = link.section('#', 0, 0);
            const QString anchor = link.section('#', 1);
            const QString target = file.isEmpty() ? name : file;
            // Style sheets are not in the map, which holds .html files only, so they are looked
            // for on disk before the page lookup below.
            if (target.endsWith(".css")) {
                EXPECT_TRUE(QFile::exists(QDir(kShippedHelp).filePath(target))) << name.toStdString();
                continue;
            }
            // This has to stop the test, because pages.at(target) below would throw for a page
            // that is not there.
            ASSERT_TRUE(pages.count(target)) << name.toStdString() << " links to " << link.toStdString();
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(pages.at(target).ids.contains(anchor))
                    << name.toStdString() << " links to " << link.toStdString();
            }
        }
    }
}

// Walks the links from index.html with a stack of pages still to visit. Links within a page, to
// the web or to a style sheet are not keys of the map and lead no further.
TEST(ShippedHelpTest, EveryPageCanBeReachedFromTheContents) {
    const std::map<QString, Page> pages = ShippedPages();
    std::set<QString> reached = {"index.html"};
    std::vector<QString> next = {"index.html"};
    while (!next.empty()) {
        const QString name = next.back();
        next.pop_back();
        for (const QString& link : pages.at(name).links) {
            const QString file = link.section('#', 0, 0);
            // insert() reports true only the first time, so each page is pushed once and pages
            // that link to each other cannot loop for ever.
            if (pages.count(file) && reached.insert(file).second) {
                next.push_back(file);
            }
        }
    }
    for (const auto& [name, page] : pages) {
        EXPECT_TRUE(reached.count(name)) << name.toStdString() << " is linked from nowhere";
    }
}

// A picture the help shows is shipped with it.
TEST(ShippedHelpTest, EveryPictureIsShipped) {
    // The part before src stays inside the tag, so other attributes may come first.
    static const QRegularExpression kPicture(QStringLiteral("<img\\s[^>]*src\\s*=\\s*\"([^\"]+)\""));
    for (const auto& [name, page] : ShippedPages()) {
        for (const QRegularExpressionMatch& picture : kPicture.globalMatch(page.text)) {
            EXPECT_TRUE(QFile::exists(QDir(kShippedHelp).filePath(picture.captured(1))))
                << name.toStdString() << " shows " << picture.captured(1).toStdString();
        }
    }
}

TEST(ShippedHelpTest, NoTopicIsClaimedTwice) {
    std::map<QString, QString> claimed;
    for (const auto& [name, page] : ShippedPages()) {
        for (const QString& id : page.ids) {
            // Only topic anchors must be unique across the whole help; other ids may recur on
            // different pages.
            if (id.startsWith("topic-")) {
                // emplace() leaves an existing entry alone, so on a clash "where" points to the
                // page that claimed the topic first and the message can name both.
                const auto [where, fresh] = claimed.emplace(id, name);
                EXPECT_TRUE(fresh) << id.toStdString() << " in " << name.toStdString() << " and "
                                   << where->second.toStdString();
            }
        }
    }
}

}  // namespace
