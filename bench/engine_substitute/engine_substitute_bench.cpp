// Variable substitution against a large store. Prints substitutions per
// second of a 1 KB text with 20 references and of a short text with 3
// references, each against a store of 10,000 variables, and as reference,
// measured in the same run, the same texts against a store holding only the
// referenced variables. A ratio near 1 shows that look-up does not grow with
// the number of variables.
#include "engine/variables.h"
#include "fake_host.h"
#include "runs_per_second.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace quarvel::engine;

namespace {

using quarvel::bench::RunsPerSecond;
volatile std::size_t gSink = 0;

std::string NameOf(int i) {
    return "Variable" + std::to_string(i);
}

// Store `count` variables, or only the referenced ones when `count` is 0.
void Fill(VariableStore& store, int count, const std::vector<int>& referenced) {
    if (count == 0) {
        for (int i : referenced) {
            store.SetVariable(NameOf(i), "value of " + NameOf(i));
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        store.SetVariable(NameOf(i), "value of " + NameOf(i));
    }
}

} // namespace

int main() {
    std::vector<int> twenty;
    for (int i = 0; i < 20; ++i) {
        twenty.push_back(i * 499 + 7);
    }
    std::string longText;
    for (int i : twenty) {
        longText += "Some words of running text between references, [" + NameOf(i) + "] ";
    }
    while (longText.size() < 1024) {
        longText += '.';
    }
    const std::vector<int> three = {1, 5000, 9999};
    const std::string shortText =
        "Dear [" + NameOf(1) + "], page [" + NameOf(5000) + "] of [" + NameOf(9999) + "].";

    testing::FakeHost bigHost, smallHost;
    VariableStore big(bigHost), small(smallHost);
    Fill(big, 10000, {});
    std::vector<int> all = twenty;
    all.insert(all.end(), three.begin(), three.end());
    Fill(small, 0, all);
    if (big.Substitute(longText) != small.Substitute(longText)) {
        std::fprintf(stderr, "stores disagree\n");
        return 1;
    }

    const double longBig = RunsPerSecond([&] { gSink = big.Substitute(longText).size(); });
    const double longSmall = RunsPerSecond([&] { gSink = small.Substitute(longText).size(); });
    const double shortBig = RunsPerSecond([&] { gSink = big.Substitute(shortText).size(); });
    const double shortSmall = RunsPerSecond([&] { gSink = small.Substitute(shortText).size(); });

    std::printf("%-52s %12s %12s %8s\n", "text", "10,000 vars", "only refs", "ratio");
    std::printf("%-52s %10.0f/s %10.0f/s %8.2f\n", "1 KB, 20 references", longBig, longSmall,
                longSmall / longBig);
    std::printf("%-52s %10.0f/s %10.0f/s %8.2f\n", "short, 3 references (target 1,000,000/s)",
                shortBig, shortSmall, shortSmall / shortBig);
    return 0;
}
