#include "engine/expression.h"

#include <gtest/gtest.h>
#include <string>

namespace quarvel::engine {
namespace {

struct EvaluateCase {
    const char* expression;
    int decimals;
    char separator;
    const char* expected;
};

// Every case is (expression, decimals, system decimal separator, result).
TEST(Evaluate, GrammarFailuresAndFormats) {
    const EvaluateCase cases[] = {
        // precedence and associativity
        {"2+3*4", -1, '.', "14"},
        {"(2+3)*4", -1, '.', "20"},
        {"2^3^2", -1, '.', "512"},
        {"10-4-3", -1, '.', "3"},
        {"64/4/2", -1, '.', "8"},
        {"2^3", -1, '.', "8"},
        {"2^-1", -1, '.', "0.5"},
        // unary minus: one only, binds tighter than ^
        {"-2^2", -1, '.', "Error"},
        {"2*-3", -1, '.', "-6"},
        {"2--3", -1, '.', "5"},
        {"--3", -1, '.', "Error"},
        {"2---3", -1, '.', "Error"},
        {"-(2+1)", -1, '.', "-3"},
        {"-SQRT(4)", -1, '.', "-2"},
        // domain failures
        {"7/0", -1, '.', "Error"},
        {"LN(0)", -1, '.', "Error"},
        {"SQRT(-1)", -1, '.', "Error"},
        {"EXP(89)", -1, '.', "Error"},
        {"EXP(88)", -1, '.', "1.65163625499400181E38"},
        {"EXP(1)", -1, '.', "2.71828182845904509"},
        {"0^2", -1, '.', "Error"},
        {"(-2)^2", -1, '.', "Error"},
        {"10^39", -1, '.', "Error"}, // 39·ln 10 is past 88
        {"10^38", -1, '.', "1E38"},
        {"ROUND(1000000001)", -1, '.', "Error"},
        {"TRUNC(-1000000001)", -1, '.', "Error"},
        {"FRAC(2000000000)", -1, '.', "Error"},
        {"SQR(1E19)", -1, '.', "Error"},
        {"1E300*1E300", -1, '.', "Error"}, // no infinities
        // functions
        {"ROUND(2.5)", -1, '.', "2"},
        {"ROUND(3.5)", -1, '.', "4"},
        {"ROUND(-2.5)", -1, '.', "-2"},
        {"ROUND(2.51)", -1, '.', "3"},
        {"TRUNC(-2.7)", -1, '.', "-2"},
        {"FRAC(-2.5)", -1, '.', "-0.5"},
        {"ABS(-4)", -1, '.', "4"},
        {"SQR(3)", -1, '.', "9"},
        {"SQRT(9)", -1, '.', "3"},
        {"LN(EXP(1))", -1, '.', "1"},
        {"ATAN(0)+COS(0)", -1, '.', "1"},
        {"sin(0)", -1, '.', "0"}, // letters are upper-cased first
        {"PI", -1, '.', "Error"},
        {"SIN 0", -1, '.', "Error"}, // a name must be followed by "("
        {"SINSQR(3)", -1, '.', "9"}, // every matching name is consumed; the last one counts
        {"SINCOS(0)", -1, '.', "Error"},
        // numbers
        {".5+1", -1, '.', "1.5"},
        {".", -1, '.', "Error"},
        {"1.2.3", -1, '.', "Error"},
        {"5.", -1, '.', "5"},
        {"1E3", -1, '.', "1000"},
        {"1e3", -1, '.', "1000"},
        {"1E+2", -1, '.', "100"},
        {"1E-2", -1, '.', "0.01"},
        {"2E", -1, '.', "Error"},
        {"2E+", -1, '.', "Error"},
        {"1E1234", -1, '.', "Error"}, // three exponent digits, then a second number
        {"1 2", -1, '.', "Error"},
        {"007", -1, '.', "7"},
        // whole-text rules
        {"", -1, '.', "Error"},
        {"   ", -1, '.', "Error"},
        {"+5", -1, '.', "5"},
        {" +5", -1, '.', "Error"}, // only a "+" in the very first place gets its 0
        {"(+5)", -1, '.', "Error"},
        {"(2+3", -1, '.', "Error"},
        {"2+3)", -1, '.', "Error"},
        {"()", -1, '.', "Error"},
        {"2*", -1, '.', "Error"},
        {"2 # 3", -1, '.', "Error"},
        {"\t2", -1, '.', "Error"},
        {"2 + 3 * 4", -1, '.', "14"},
        // stack depth: 17 nested pairs of parentheses fit, 18 do not
        {"(((((((((((((((((1)))))))))))))))))", -1, '.', "1"},
        {"((((((((((((((((((1))))))))))))))))))", -1, '.', "Error"},
        // general format
        {"0.1+0.2", -1, '.', "0.300000000000000044"},
        {"1/3", -1, '.', "0.333333333333333315"},
        {"0.00001", -1, '.', "1E-5"},
        {"0.0001", -1, '.', "0.0001"},
        {"0.000015", -1, '.', "1.5E-5"},
        {"1E20", -1, '.', "1E20"},
        {"1E17", -1, '.', "100000000000000000"},
        {"1E18", -1, '.', "1E18"},
        {"1234567890123456789", -1, '.', "1.23456789012345677E18"},
        {"2^0.5", -1, '.', "1.41421356237309515"},
        {"1.1", -1, '.', "1.1"},
        {"-0.5*0", -1, '.', "0"},
        {"1E-400", -1, '.', "0"}, // below the double's range reads as zero
        // fixed format
        {"10", 2, '.', "10.00"},
        {"1/3", 4, '.', "0.3333"},
        {"2/3", 4, '.', "0.6667"},
        {"2/3", 0, '.', "1"},
        {"0.999", 2, '.', "1.00"},
        {"-0.001", 2, '.', "0.00"},
        {"-1.5", 1, '.', "-1.5"},
        {"99.995", 2, '.', "100.00"},
        {"1/3", 25, '.', "0.333333333333333315"}, // at most 18 decimals
        {"123.25", 18, '.', "123.250000000000000000"},
        {"1E20", 2, '.', "1E20"}, // more than 18 integer digits: general format
        {"0", 3, '.', "0.000"},
        // the system decimal separator
        {"1,5*2", -1, ',', "3"},
        {"1.5*2", -1, ',', "3"},
        {"1/4", -1, ',', "0,25"},
        {"1/4", 3, ',', "0,250"},
        {"1,5E1", -1, ',', "15"},
    };
    for (const EvaluateCase& c : cases) {
        EXPECT_EQ(Evaluate(c.expression, c.decimals, c.separator), c.expected)
            << "expression: " << c.expression << ", decimals " << c.decimals << ", separator '"
            << c.separator << "'";
    }
}

TEST(Evaluate, DeepInputFailsWithoutRecursion) {
    for (const char* piece : {"(", "-", "2^", "SIN("}) {
        std::string text;
        for (int i = 0; i < 200000; ++i) {
            text += piece;
        }
        text += "1";
        EXPECT_EQ(Evaluate(text, -1, '.'), "Error") << piece;
    }
}

// Sums and differences of two whole numbers (the form counters take) give
// what the same text gives inside parentheses, where every token goes
// through the full parse: the same value, sign of zero and format.
TEST(Evaluate, WholeNumbersAndSumsReadAsTheFullParse) {
    const char* texts[] = {"0",
                           "-0",
                           "007",
                           "-7",
                           "42",
                           "999999999999999",
                           "-999999999999999",
                           "1234567890123456",
                           "-",
                           "123+456",
                           "5-12",
                           "-5+5",
                           "-0-0",
                           "0+0",
                           "007+1",
                           "-999999999999999-999999999999999",
                           "999999999999999+999999999999999",
                           "999999999999999+1",
                           "1234567890123456+1",
                           "-1+1234567890123456",
                           "1-",
                           "1+-2",
                           "12a+3",
                           "1,5+1",
                           "2+3*4"};
    for (const char* text : texts) {
        const std::string parenthesised = std::string("(") + text + ")";
        for (int decimals : {-1, 0, 2}) {
            for (char separator : {'.', ','}) {
                EXPECT_EQ(Evaluate(text, decimals, separator),
                          Evaluate(parenthesised, decimals, separator))
                    << text << ", decimals " << decimals << ", separator '" << separator << "'";
            }
        }
    }
    EXPECT_EQ(Evaluate("123+456", -1, '.'), "579");
    EXPECT_EQ(Evaluate("-20-5", 1, '.'), "-25.0");
    EXPECT_EQ(Evaluate("999999999999999+1", -1, '.'), "1000000000000000");
    // with "+" as the decimal separator the text is 1.1, not a sum
    EXPECT_EQ(Evaluate("1+1", -1, '+'), "1+1");
    EXPECT_EQ(Evaluate("1+1", 0, '+'), "1");
}

struct CompareCase {
    const char* left;
    const char* op;
    const char* right;
    bool leftLiteral;
    bool rightLiteral;
    char separator;
    bool expected;
};

TEST(CompareValues, NumericTextAndLiteralSides) {
    const CompareCase cases[] = {
        {"abc", "=", "ABC", false, false, '.', true},
        {"abc", "=", "ABC", true, false, '.', false}, // the literal side keeps its case
        {"ABC", "=", "ABC", true, true, '.', true},
        {"10", ">", "9", false, false, '.', true},    // numeric
        {"10a", ">", "9a", false, false, '.', false}, // text: "1" sorts before "9"
        {"5", "=", "5.0", false, false, '.', true},
        {"5", "=", "5.0", false, false, ',', false}, // "." makes it text with ","
        {"5", "=", "5,0", false, false, ',', true},
        {"1 000", "=", "1000", false, false, '.', true}, // blanks are dropped
        {"+5", "=", "5", false, false, '.', true},
        {"-3", "<", "2", false, false, '.', true},
        {"5-", "=", "0", false, false, '.', true}, // not a number: reads 0
        {"10", ">", "9", true, false, '.', false}, // a literal side compares as text
        {"", "=", "", false, false, '.', true},
        {"", "<", "A", false, false, '.', true},
        {"AB", "<", "ABC", false, false, '.', true}, // a prefix is smaller
        {"ABC", ">=", "ABC", false, false, '.', true},
        {"ABC", "<=", "ABD", false, false, '.', true},
        {"ABC", "<>", "abc", false, false, '.', false},
        {"\xE9", "=", "\xC9", false, false, '.', true}, // letters beyond ASCII fold too
        {"\xE9", ">", "z", false, false, '.', true},    // bytes compare unsigned
        {"1", " =", "1", false, false, '.', false},     // the operator is taken exactly
        {"1", "==", "1", false, false, '.', false},
        {"1", "", "1", false, false, '.', false},
        {"2", "<>", "3", false, false, '.', true},
        {"2", ">=", "3", false, false, '.', false},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(CompareValues(c.left, c.op, c.right, c.leftLiteral, c.rightLiteral, c.separator),
                  c.expected)
            << '"' << c.left << "\" " << c.op << " \"" << c.right << "\" literal " << c.leftLiteral
            << c.rightLiteral << " separator '" << c.separator << "'";
    }
}

} // namespace
} // namespace quarvel::engine
