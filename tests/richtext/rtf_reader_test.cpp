#include "richtext/rtf_reader.h"
#include "richtext/text_properties.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <string>

using namespace quarvel::richtext;

namespace {

std::unique_ptr<QTextDocument> Read(std::string_view rtf) {
    auto document = std::make_unique<QTextDocument>();
    ReadRtf(rtf, *document);
    return document;
}

// The character format at the first occurrence of `text`.
QTextCharFormat FormatAt(const QTextDocument& document, const QString& text) {
    const QTextCursor found = document.find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor at(const_cast<QTextDocument*>(&document));
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

} // namespace

TEST(RtfReader, PlainParagraphs) {
    auto doc = Read("{\\rtf1\\ansi Hello\\par World}");
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("Hello\nWorld"));
}
