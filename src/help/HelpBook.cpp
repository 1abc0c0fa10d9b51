/*
 * Finds help pages on disk. It lists the candidate folders, takes the first one that holds the
 * contents page, and picks a topic's page there, or the contents page when the topic has none.
 */
#include "help/HelpBook.h"

#include <QDir>
#include <QFileInfo>

#ifndef LINEALIS_INSTALLED_HELP
// A folder relative to the program's folder, which the build may replace.
#define LINEALIS_INSTALLED_HELP "../share/linealis/help"
#endif

namespace HelpBook {

QString TopicPage(int topic) {
    return QStringLiteral("topic-%1.html").arg(topic);
}

QStringList Folders(const QString& applicationDir) {
    const QDir dir(applicationDir);
    // The installed folder comes first, then a help folder beside the program.
    return {QDir::cleanPath(dir.filePath(QStringLiteral(LINEALIS_INSTALLED_HELP))),
            QDir::cleanPath(dir.filePath(QStringLiteral("help")))};
}

std::optional<QString> FindFolder(const QStringList& folders) {
    for (const QString& folder : folders) {
        // A folder counts only when its contents page exists as a file.
        if (!folder.isEmpty() && QFileInfo(QDir(folder).filePath(ContentsPage)).isFile()) {
            return folder;
        }
    }
    return std::nullopt;
}

std::optional<QString> PagePath(const QStringList& folders, std::optional<int> topic) {
    const auto folder = FindFolder(folders);
    if (!folder) {
        return std::nullopt;
    }
    const QDir dir(*folder);
    if (topic) {
        // Topic 12 gives topic-12.html; when that file is missing, the contents page is returned.
        const QString page = dir.filePath(TopicPage(*topic));
        if (QFileInfo(page).isFile()) {
            return page;
        }
    }
    return dir.filePath(ContentsPage);
}

} // namespace HelpBook
