// SPDX-License-Identifier: GPL-3.0-or-later
#include "DirectoryEnum.h"

#include "HostNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <string_view>

// Owns an open directory stream.
class DirStream {
 public:
  explicit DirStream(const QString& hostPath) {
    const QByteArray native = HostNames::ToBytes(hostPath);
    m_Dir = native.isEmpty() ? nullptr : ::opendir(native.constData());
  }
  ~DirStream() {
    if (m_Dir) ::closedir(m_Dir);
  }
  DirStream(const DirStream&) = delete;
  DirStream& operator=(const DirStream&) = delete;

  bool IsOpen() const { return m_Dir != nullptr; }
  // The next entry other than "." and "..", or nullptr at the end.
  const dirent* Next() {
    // The entry belongs to the stream and may be overwritten by the next read, so copy the name
    // before calling Next again.
    while (const dirent* e = ::readdir(m_Dir)) {
      const char* n = e->d_name;
      if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
      return e;
    }
    return nullptr;
  }
  // The descriptor belongs to the stream, and closedir closes it; callers must not close it
  // themselves.
  int Fd() const { return ::dirfd(m_Dir); }

 private:
  DIR* m_Dir;
};

enum class EntryType { Folder, Regular, Other };

// The entry's type, following symbolic links; a link that leads nowhere (dangling, a loop) is
// neither folder nor regular file.
static EntryType TypeOf(const DirStream& dir, const dirent* e) {
  // The directory entry usually carries the type already, so only links and unknown types cost a
  // stat call.
  switch (e->d_type) {
    case DT_DIR:
      return EntryType::Folder;
    case DT_REG:
      return EntryType::Regular;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat st;
      // The name is resolved against the open directory, so no full path has to be built.
      if (::fstatat(dir.Fd(), e->d_name, &st, 0) != 0) return EntryType::Other;
      if (S_ISDIR(st.st_mode)) return EntryType::Folder;
      if (S_ISREG(st.st_mode)) return EntryType::Regular;
      return EntryType::Other;
    }
    default:
      return EntryType::Other;
  }
}

// The entry's name in the viewer's text form (bytes that are not UTF-8 escaped).
static QString NameOf(const dirent* e) {
  return HostNames::FromBytes(QByteArrayView(e->d_name, qsizetype(std::strlen(e->d_name))));
}

// Folds to upper case one UTF-16 unit at a time. Surrogates stay as they are, since half a pair
// has no case of its own. Folding up rather than down puts "_" (0x5F) after the letters, so "aab"
// comes before "a_b".
static QString SortKey(const QString& name) {
  QString key = name;
  for (QChar& c : key) {
    if (c.unicode() < 0x80) {
      if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 0x20);
    } else if (!c.isSurrogate()) {
      c = c.toUpper();
    }
  }
  return key;
}

bool DirNameLess(const QString& a, const QString& b) {
  const QString ka = SortKey(a);
  const QString kb = SortKey(b);
  if (ka != kb) return ka < kb;
  // Names that differ only in case share a key; the raw comparison then puts "A.jpg" before
  // "a.jpg", so the order never depends on how the folder was read.
  return a < b;
}

// The view owns nothing and is valid only while the string lives unchanged.
static std::u16string_view View(const QString& s) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(s.constData()), size_t(s.size()));
}

// Sorts items by their readable names once, with each key computed once. The keys are compared as
// plain UTF-16 arrays, which is what QString's operator< does, without its call overhead.
template <typename T, typename ShownOf, typename NameOf>
static void SortByName(std::vector<T>& items, ShownOf shownOf, NameOf nameOf) {
  struct Keyed {
    QString key;
    T item;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(items.size());
  for (T& item : items) keyed.push_back({SortKey(shownOf(item)), std::move(item)});
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& x, const Keyed& y) {
    const int c = View(x.key).compare(View(y.key));
    if (c != 0) return c < 0;
    const int shown = View(shownOf(x.item)).compare(View(shownOf(y.item)));
    if (shown != 0) return shown < 0;
    // Names that read alike (stray bytes shown as replacements) keep an order of their own.
    return View(nameOf(x.item)) < View(nameOf(y.item));
  });
  items.clear();
  for (Keyed& k : keyed) items.push_back(std::move(k.item));
}

bool OpenableDirectory(const QString& hostPath) { return DirStream(hostPath).IsOpen(); }

bool ReadDirectory(const QString& hostPath, std::vector<DirEntry>& out) {
  out.clear();
  DirStream dir(hostPath);
  if (!dir.IsOpen()) return false;
  while (const dirent* e = dir.Next()) {
    QString name = NameOf(e);
    QString shown = HostNames::Readable(name);
    out.push_back({std::move(name), std::move(shown), TypeOf(dir, e) == EntryType::Folder});
  }
  SortByName(
      out, [](const DirEntry& d) -> const QString& { return d.shown; },
      [](const DirEntry& d) -> const QString& { return d.name; });
  return true;
}

bool HasSubFolder(const QString& hostPath) {
  DirStream dir(hostPath);
  if (!dir.IsOpen()) return false;
  while (const dirent* e = dir.Next()) {
    if (e->d_name[0] == '.') continue;
    if (e->d_type != DT_DIR && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
    if (TypeOf(dir, e) == EntryType::Folder) return true;
  }
  return false;
}

// One wildcard pattern; "*.ext", the common case, is a plain suffix test.
class NameMatcher {
 public:
  explicit NameMatcher(const QString& pattern) {
    // "*.jpg" leaves ".jpg" as the suffix; a lone "*" leaves an empty one, which every name ends
    // with.
    const QString tail = pattern.mid(1);
    if (pattern.startsWith(QLatin1Char('*')) && !tail.contains(QLatin1Char('*')) &&
        !tail.contains(QLatin1Char('?')) && !tail.contains(QLatin1Char('['))) {
      m_Suffix = tail;
      m_IsSuffix = true;
    } else {
      // The converted expression is anchored, so the whole name must match, not just a part of it.
      m_Regex = QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    }
  }
  bool Matches(const QString& name) const {
    if (m_IsSuffix) return name.endsWith(m_Suffix, Qt::CaseInsensitive);
    return m_Regex.match(name).hasMatch();
  }

 private:
  bool m_IsSuffix = false;
  QString m_Suffix;
  QRegularExpression m_Regex;
};

bool ListFiles(const QString& hostPath, const QStringList& patterns, QStringList& out) {
  out.clear();
  std::vector<NameMatcher> matchers;
  for (const QString& list : patterns) {
    for (const QString& p : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed();
      if (!pattern.isEmpty()) matchers.emplace_back(pattern);
    }
  }
  DirStream dir(hostPath);
  if (!dir.IsOpen()) return false;
  struct Named {
    QString name;
    QString shown;
  };
  std::vector<Named> names;
  while (const dirent* e = dir.Next()) {
    if (e->d_type != DT_REG && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
    QString name = NameOf(e);
    // The patterns match the name as the user reads it (a Shift_JIS "桜.jpg" is a JPEG by its
    // name like any other).
    QString shown = HostNames::Readable(name);
    const bool matches = std::any_of(matchers.begin(), matchers.end(),
                                     [&](const NameMatcher& m) { return m.Matches(shown); });
    // Only regular files: a folder never matches, and a FIFO or device would block or
    // stream forever when the picture is read.
    if (matches && TypeOf(dir, e) == EntryType::Regular) {
      names.push_back({std::move(name), std::move(shown)});
    }
  }
  SortByName(
      names, [](const Named& n) -> const QString& { return n.shown; },
      [](const Named& n) -> const QString& { return n.name; });
  out.reserve(qsizetype(names.size()));
  for (Named& n : names) out.append(std::move(n.name));
  return true;
}
