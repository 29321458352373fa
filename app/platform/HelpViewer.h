// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

class HelpWindow;
class QWidget;

// What the program asks of its help viewer.
enum class HelpCommand {
    ShowTopic,   // the topic of a context number
    HelpOnHelp,  // how to use the viewer itself
    Close,       // close the viewer's window if it is open
};

// The help viewer as the program sees it: it makes requests and is not told whether a topic was found.
// The real one shows the help pages we ship; tests record the requests.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;

    // `number` is the context number of ShowTopic; the other commands take none.
    virtual void help(HelpCommand command, int number = 0) = 0;
};

// The name of a topic in the help pages: the context number, or "using-help" for help on help.
QString HelpTopicName(HelpCommand command, int number);

// The topics of a help folder by name, each with its page and anchor. A page holds a topic where one of
// its elements has the id "topic-NAME"; where two pages claim one name, the first in name order has it.
std::map<QString, QUrl> ReadHelpTopics(const QString& folder);

// The help viewer on a QTextBrowser window over the folder of HTML pages we ship (tavik-help), with back
// and forward, the contents, help on help and find in page. The window is made by the first request
// and brought forward by each. A topic the pages lack, or a missing folder, shows a short note of the
// viewer's own in the window.
class QtHelpViewer : public HelpViewer {
public:
    // `folder` is the help folder; empty: tavik-help is looked for at each request, in the working folder
    // first, then in the installed data folder. `made` is given the viewer's window when it is made,
    // before it is first shown.
    explicit QtHelpViewer(QString folder = {}, std::function<void(QWidget&)> made = {});
    ~QtHelpViewer() override;
    QtHelpViewer(const QtHelpViewer&) = delete;
    QtHelpViewer& operator=(const QtHelpViewer&) = delete;

    void help(HelpCommand command, int number = 0) override;

    // The viewer's window; null until the first request that shows something.
    QWidget* window() const;

private:
    void showTopic(const QString& topic);
    QString folder() const;
    const std::map<QString, QUrl>& topicsOf(const QString& folder);

    QString folder_;
    std::function<void(QWidget&)> made_;
    std::unique_ptr<HelpWindow> window_;
    QString readFolder_;  // the folder `topics_` was read from
    std::map<QString, QUrl> topics_;
};
