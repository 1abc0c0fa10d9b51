/*
 * Lists the mounted file systems with captions, sorted by mount point. VolumeIndexOf cleans a path
 * and picks the longest mount point that holds it. Contains matches only whole directory names.
 * VolumeIsReady queries one mount point afresh, so a volume that has gone away is caught.
 */
#include "dialogs/Volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace {

bool Contains(const QString& root, const QString& path) {
    // Every absolute path starts with "/", and the character after the root "/" is never another
    // "/", so the root needs its own test.
    if (root == QLatin1String("/")) {
        return path.startsWith(u'/');
    }
    // Equality is tested first, so at() is only reached for a longer path. "/media/stick" holds
    // "/media/stick/data" but not "/media/sticky".
    return path == root || (path.startsWith(root) && path.at(root.size()) == u'/');
}

} // namespace

QList<Volume> MountedVolumes() {
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid()) {
            continue;
        }
        const QString root = storage.rootPath();
        const QString name = storage.name();
        // A named volume shows as "/media/stick [STICK]"; without a name, or with a name equal to
        // the mount point, only the mount point is shown.
        volumes.append({root, name.isEmpty() || name == root
                                  ? root
                                  : QStringLiteral("%1 [%2]").arg(root, name)});
    }
    std::sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) {
        return a.RootPath < b.RootPath; // "/" sorts first
    });
    return volumes;
}

bool VolumeIsReady(const QString& rootPath) {
    const QStorageInfo storage(rootPath);
    const QFileInfo top(rootPath);
    // For a mount point that is gone, QStorageInfo answers with the file system holding the
    // directory, for example "/". The root path then differs from the one asked for.
    return storage.isValid() && storage.isReady() && storage.rootPath() == rootPath &&
           top.isDir() && top.isExecutable() && QDir(rootPath).isReadable();
}

qsizetype VolumeIndexOf(const QList<Volume>& volumes, const QString& path) {
    // Cleaning turns "/media/stick/" into "/media/stick" and resolves "..", so the path compares
    // by whole directory names.
    const QString clean = QDir::cleanPath(path);
    qsizetype best = -1;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        const QString& root = volumes[i].RootPath;
        // For "/media/stick/a", both "/" and "/media/stick" hold it; the longer one wins. Of two
        // equally long roots, the first is kept.
        if (Contains(root, clean) && (best < 0 || root.size() > volumes[best].RootPath.size())) {
            best = i;
        }
    }
    return best;
}
