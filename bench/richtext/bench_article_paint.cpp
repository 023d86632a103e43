// The first paint of a page holding a 1 MB article: process time from the
// page being entered (the article loads its RTF file and lays out what
// shows) to the page's pixels, against the 150 ms budget, and as a ratio
// to a plain QTextEdit given the same text as HTML by Qt, in the same run.
#include "objects/article.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "objects/object_messages.h"
#include "objects/page_surface.h"
#include "pubdef/key_line.h"

#include <QApplication>
#include <QTextEdit>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <string>

using namespace quarvel;

namespace {

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The same article as RTF and as HTML: paragraphs with bold and italic
// words, about 1 MB of RTF.
void Article(std::string& rtf, QString& html) {
    rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 ";
    html = "<html><body style=\"font-family: Arial; font-size: 11pt\">";
    for (int paragraph = 0; rtf.size() < 1024 * 1024; ++paragraph) {
        const std::string number = std::to_string(paragraph);
        rtf +=
            "\\pard\\sa120 Paragraph " + number +
            " of the article, with {\\b bold words} and {\\i italic ones}, long enough to "
            "wrap over a few lines the way the paragraphs of a real article do on a page.\\par\n";
        html += QString::fromStdString(
            "<p>Paragraph " + number +
            " of the article, with <b>bold words</b> and <i>italic ones</i>, long enough to "
            "wrap over a few lines the way the paragraphs of a real article do on a page.</p>");
    }
    rtf += "}";
    html += "</body></html>";
}

class Host : public objects::ObjectHost {
public:
    std::string file;
    std::optional<std::string> textFile(std::string_view) override { return file; }
};

class Page : public QWidget, public objects::PageSurface {
public:
    explicit Page(objects::ObjectHost& host) : host_(host) {}
    QRect displayRect() const override { return rect(); }
    objects::ObjectHost& objectHost() const override { return host_; }

private:
    objects::ObjectHost& host_;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Host host;
    QString html;
    Article(host.file, html);

    double ours = 1e9;
    double qt = 1e9;
    for (int run = 0; run < 5; ++run) {
        {
            Page page(host);
            page.resize(720, 540);
            page.show();
            auto* article = objects::CreateObject(objects::ObjectType::Article, &page, nullptr);
            article->applyKey(pubdef::DecodeKeyLine("FILENAME=article.rtf"));
            article->setGeometry(40, 40, 640, 440);
            article->show();
            const double start = ProcessSeconds();
            objects::ObjectMessage enter;
            enter.id = objects::OM_PAGEENTER;
            objects::BroadcastObjectMessage(&page, enter);
            page.grab();
            ours = std::min(ours, ProcessSeconds() - start);
        }
        {
            QWidget page;
            page.resize(720, 540);
            page.show();
            const double start = ProcessSeconds();
            auto* edit = new QTextEdit(&page);
            edit->setReadOnly(true);
            edit->setGeometry(40, 40, 640, 440);
            edit->setHtml(html);
            edit->show();
            page.grab();
            qt = std::min(qt, ProcessSeconds() - start);
        }
    }
    std::printf("first paint of a page holding a %.1f MB article: %.0f ms process time "
                "(budget 150 ms: %.2fx of it)\n",
                host.file.size() / 1048576.0, ours * 1000, ours / 0.150);
    std::printf("Qt's QTextEdit::setHtml of the same text: %.0f ms; ratio (Qt / ours): %.2fx\n",
                qt * 1000, qt / ours);
    return 0;
}
