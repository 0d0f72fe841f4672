/*
 * Tries the whole text as UTF-8 and falls back to Latin-1 for all of it on a single bad sequence,
 * so one result never mixes the two.
 */
#include "ansi_text.h"

#include <QStringDecoder>

using namespace cls;

namespace classlib {

QString ToQString(const AnsiString& Text) {
    const std::size_t end = Text.find('\0');
    const QByteArrayView bytes(Text.data(),
                               static_cast<qsizetype>(end == AnsiString::npos ? Text.size() : end));
    // Stateless makes a sequence cut off at the end an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (!utf8.hasError()) return decoded;
    return QString::fromLatin1(bytes);
}

AnsiString ToAnsiString(const QString& Text) { return Text.toStdString(); }

}  // namespace classlib
