// Reads a 5 MB RTF article into a QTextDocument with our reader, and the
// same text as HTML with Qt's own QTextDocument::setHtml, both written by
// pandoc from one markdown text, and prints the ratio (above 1: our reader
// is faster). Best of five runs each, measured in the same run.
#include "richtext/rtf_reader.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <string>

using Clock = std::chrono::steady_clock;

namespace {

std::string Pandoc(const QStringList& arguments, const std::string& input) {
    QProcess process;
    process.start("pandoc", arguments);
    if (!process.waitForStarted(5000)) {
        return {};
    }
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return process.readAllStandardOutput().toStdString();
}

// About 60 KB of markdown as an author writes it: headings, paragraphs
// with bold, italic and links, lists, accents and quotes.
std::string Chunk() {
    std::string text;
    for (int section = 0; section < 40; ++section) {
        text += "## Section " + std::to_string(section) + "\n\n";
        for (int paragraph = 0; paragraph < 4; ++paragraph) {
            text += "This is paragraph " + std::to_string(paragraph) +
                    " of the section, with **bold words** and *italic ones*, a "
                    "[link](http://example.com/" +
                    std::to_string(section) +
                    ") and some café, naïve and “quoted” text that goes on for a "
                    "while so that lines wrap the way an article's lines do on a page.\n\n";
        }
        text += "- first point\n- second point\n\n";
    }
    return text;
}

template <typename Body>
double BestSeconds(Body body) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        body();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string chunk = Chunk();
    const std::string rtfBody = Pandoc({"-f", "markdown", "-t", "rtf"}, chunk);
    const std::string standalone = Pandoc({"-s", "-f", "markdown", "-t", "rtf"}, "x");
    const std::string htmlBody = Pandoc({"-f", "markdown", "-t", "html"}, chunk);
    if (rtfBody.empty() || htmlBody.empty() || standalone.find("{\\pard") == std::string::npos) {
        std::puts("bench_richtext: pandoc is needed to write the articles");
        return 0;
    }
    const std::string header = standalone.substr(0, standalone.find("{\\pard"));
    std::string rtf = header;
    std::string html = "<html><body>";
    while (rtf.size() < 5 * 1024 * 1024) {
        rtf += rtfBody;
        html += htmlBody;
    }
    rtf += "}";
    html += "</body></html>";
    const QString htmlText = QString::fromStdString(html);

    int rtfCharacters = 0;
    int htmlCharacters = 0;
    const double ours = BestSeconds([&] {
        QTextDocument document;
        quarvel::richtext::ReadRtf(rtf, document);
        rtfCharacters = document.characterCount();
    });
    if (argc > 1 && std::string(argv[1]) == "--ours-only") {
        std::printf("RTF read in %.0f ms\n", ours * 1000); // for profiling the reader alone
        return 0;
    }
    const double qt = BestSeconds([&] {
        QTextDocument document;
        document.setHtml(htmlText);
        htmlCharacters = document.characterCount();
    });
    std::printf("RTF %.1f MB read in %.0f ms (%d characters); Qt setHtml of the same text "
                "(%.1f MB of HTML) %.0f ms (%d characters)\n",
                rtf.size() / 1048576.0, ours * 1000, rtfCharacters, html.size() / 1048576.0,
                qt * 1000, htmlCharacters);
    std::printf("ratio (setHtml time / our RTF reader time): %.2fx\n", qt / ours);
    return 0;
}
