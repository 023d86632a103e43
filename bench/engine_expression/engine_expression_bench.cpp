// Evaluations per second of one 30-token script expression, against
// references measured in the same run:
//  - strtod of a number text as long as the expression (the cheapest thing
//    that still reads every character once);
//  - a hand-written evaluator of the same 30 tokens, already scanned and in
//    postfix order (the arithmetic alone, no scanning or parsing);
//  - Tcl's expr on the same expression in tclsh (when it is installed),
//    once on a fresh string each time (scanned and compiled anew, as ours
//    is) and once on its cached compiled form. Tcl's round() rounds halves
//    away from zero, so its result differs; the work is the same.
// Ratios above 1 mean the reference is faster.
#include "engine/expression.h"
#include "runs_per_second.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using quarvel::bench::RunsPerSecond;

// ( 1.5 + 2.25 ) * 3 - 4 / ( 5 + 6 ) ^ - 2 + SQRT ( 49 ) - ROUND ( 2.5 ) * 7
constexpr const char* kExpression = "(1.5+2.25)*3-4/(5+6)^-2+SQRT(49)-ROUND(2.5)*7";

volatile double gSink = 0;

// The expression in postfix order with its operands already converted.
enum class Op { Push, Add, Sub, Mul, Div, Pow, Neg, Sqrt, Round };
struct Step {
    Op op;
    double value = 0;
};

double RunPostfix(const std::vector<Step>& program) {
    double stack[16];
    int top = 0;
    for (const Step& step : program) {
        switch (step.op) {
        case Op::Push:
            stack[top++] = step.value;
            break;
        case Op::Neg:
            stack[top - 1] = -stack[top - 1];
            break;
        case Op::Sqrt:
            stack[top - 1] = std::sqrt(stack[top - 1]);
            break;
        case Op::Round:
            stack[top - 1] = std::nearbyint(stack[top - 1]);
            break;
        default: {
            double b = stack[--top];
            double& a = stack[top - 1];
            if (step.op == Op::Add) {
                a += b;
            } else if (step.op == Op::Sub) {
                a -= b;
            } else if (step.op == Op::Mul) {
                a *= b;
            } else if (step.op == Op::Div) {
                a /= b;
            } else {
                a = std::exp(b * std::log(a));
            }
        }
        }
    }
    return stack[0];
}

struct TclRates {
    double fresh = 0;
    double cached = 0;
};

// Runs the expression in tclsh; nullopt when tclsh cannot be run.
std::optional<TclRates> MeasureTcl() {
    char path[] = "/tmp/bench_engine_expression_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        return std::nullopt;
    }
    close(fd);
    {
        std::ofstream script(path);
        // Each figure is net of the same loop without expr.
        script << "set e {(1.5+2.25)*3-4/(5.0+6)**-2+sqrt(49)-round(2.5)*7}\n"
                  "set n 300000\n"
                  "set copy [lindex [time {string length [string cat $e {}]} $n] 0]\n"
                  "set plain [lindex [time {string length $e} $n] 0]\n"
                  "set fresh [lindex [time {string length [expr [string cat $e {}]]} $n] 0]\n"
                  "set cached [lindex [time {string length [expr $e]} $n] 0]\n"
                  "puts \"[expr {$fresh - $copy}] [expr {$cached - $plain}]\"\n";
    }
    std::string command = "tclsh " + std::string(path) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::optional<TclRates> rates;
    if (pipe) {
        double freshMicros = 0, cachedMicros = 0;
        if (std::fscanf(pipe, "%lf %lf", &freshMicros, &cachedMicros) == 2 && freshMicros > 0 &&
            cachedMicros > 0) {
            rates = TclRates{1e6 / freshMicros, 1e6 / cachedMicros};
        }
        pclose(pipe);
    }
    std::remove(path);
    return rates;
}

} // namespace

int main() {
    using quarvel::engine::Evaluate;
    const std::string expression = kExpression;
    const std::string expected = Evaluate(expression, -1, '.');

    std::string number(expression.size(), '7');
    number[number.size() / 2] = '.';

    const std::vector<Step> postfix = {
        {Op::Push, 1.5}, {Op::Push, 2.25}, {Op::Add},       {Op::Push, 3}, {Op::Mul},
        {Op::Push, 4},   {Op::Push, 5},    {Op::Push, 6},   {Op::Add},     {Op::Push, 2},
        {Op::Neg},       {Op::Pow},        {Op::Div},       {Op::Sub},     {Op::Push, 49},
        {Op::Sqrt},      {Op::Add},        {Op::Push, 2.5}, {Op::Round},   {Op::Push, 7},
        {Op::Mul},       {Op::Sub},
    };
    if (std::fabs(RunPostfix(postfix) - std::strtod(expected.c_str(), nullptr)) > 1e-9) {
        std::fprintf(stderr, "postfix reference disagrees with Evaluate (%s)\n", expected.c_str());
        return 1;
    }

    const double evaluate = RunsPerSecond([&] { gSink = Evaluate(expression, -1, '.').size(); });
    const double strtodRate = RunsPerSecond([&] { gSink = std::strtod(number.c_str(), nullptr); });
    const double postfixRate = RunsPerSecond([&] { gSink = RunPostfix(postfix); });

    std::printf("expression: %s (30 tokens, %zu bytes) = %s\n", kExpression, expression.size(),
                expected.c_str());
    std::printf("%-44s %14.0f /s\n", "Evaluate (scan, parse, compute, format)", evaluate);
    std::printf("%-44s %14.0f /s   ratio to Evaluate %.2f\n", "strtod of a same-length number",
                strtodRate, strtodRate / evaluate);
    std::printf("%-44s %14.0f /s   ratio to Evaluate %.2f\n",
                "postfix of the same tokens, pre-scanned", postfixRate, postfixRate / evaluate);
    if (std::optional<TclRates> tcl = MeasureTcl()) {
        std::printf("%-44s %14.0f /s   ratio to Evaluate %.2f\n",
                    "tclsh expr, fresh string each time", tcl->fresh, tcl->fresh / evaluate);
        std::printf("%-44s %14.0f /s   ratio to Evaluate %.2f\n",
                    "tclsh expr, cached compiled form", tcl->cached, tcl->cached / evaluate);
    } else {
        std::printf("tclsh not available: no Tcl reference\n");
    }
    return 0;
}
