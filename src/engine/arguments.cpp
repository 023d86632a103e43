#include "engine/arguments.h"

#include "engine/expression.h"
#include "engine/variables.h"
#include "platform/messages.h"

namespace quarvel::engine {
namespace {

bool TakesLiteralMark(ParamType type) {
    return type == ptText || type == ptNumber || type == ptValue || type == ptResourceFile ||
           type == ptDataFile;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool IsPlainNumber(std::string_view text, char decimalSeparator) {
    if (text.empty())
        return false;
    const char first = text.front();
    if (!(first == ' ' || IsDigit(first) || first == '-' || first == '.' ||
          first == decimalSeparator))
        return false;
    for (char c : text.substr(1)) {
        if (!(c == ' ' || IsDigit(c) || c == '.' || c == decimalSeparator))
            return false;
    }
    return true;
}

std::string_view FileNamePart(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string FormatMessage(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

std::optional<std::string> PrepareArguments(std::string_view line, const ActionRec& action,
                                            VariableStore& variables, PreparedArguments& out) {
    SplitArguments(line, out.raw);
    out.Count = out.raw.Count;
    out.Literal.fill(false);
    if (out.raw.QuoteOpen) {
        for (std::string& param : out.Param)
            param.clear();
        out.Count = 0;
        return std::string(line) + "\r\r" + platform::Message(platform::msg::MissingQuotationMark);
    }

    Host& host = variables.host();
    const char separator = host.decimalSeparator();
    for (int i = 0; i < kMaxParams; ++i) {
        std::string& param = out.Param[i];
        if (i >= out.Count) {
            param.clear();
            continue;
        }
        const ParamType type = action.type(i + 1);
        std::string& raw = out.raw.Param[i];
        const bool hadBracket = raw.find('[') != std::string::npos;
        if (hadBracket) {
            SubstituteOptions options;
            options.emptyReadsZero = type == ptNumber;
            options.nameMode = type == ptVarName;
            param = variables.Substitute(raw, options);
        } else {
            param.swap(raw);
        }

        if (TakesLiteralMark(type) && !param.empty() && param.front() == '!') {
            param.erase(0, 1);
            out.Literal[i] = true;
        }
        const bool literal = out.Literal[i];

        switch (type) {
        case ptNumber:
        case ptValue:
            if (!literal && !param.empty() && !IsPlainNumber(param, separator)) {
                std::string value = Evaluate(param, -1, separator);
                if (value != kEvaluationError)
                    param = std::move(value);
            }
            break;
        case ptResourceFile:
            if (!param.empty() && !hadBracket && !literal && FileNamePart(param) == param) {
                if (auto stored = host.embeddedFileName(param))
                    param = std::move(*stored);
            }
            break;
        case ptDataFile:
            if (!hadBracket && !literal)
                param = std::string(FileNamePart(param));
            break;
        default:
            break;
        }
    }

    if (out.Count != action.ParamCount) {
        return std::string(line) + "\r\r" +
               FormatMessage(platform::Message(platform::msg::WrongParameterCount),
                             std::to_string(action.ParamCount));
    }
    return std::nullopt;
}

} // namespace quarvel::engine
