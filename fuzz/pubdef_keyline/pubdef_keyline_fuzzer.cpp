// Decodes arbitrary bytes as one key line and checks the decoder's promises.
#include "pubdef/key_line.h"
#include "pubdef/key_table.h"
#include "pubdef/language_strings.h"
#include "pubdef/publication_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace quarvel::pubdef;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const KeyLine k = DecodeKeyLine(line);
    if ((k.number == Key::None) != (k.info == nullptr)) {
        std::abort();
    }
    // Stored line breaks never survive into a "lines" value.
    if (k.info != nullptr && k.info->form == ValueForm::Lines &&
        k.text.find('\xB6') != std::string::npos) {
        std::abort();
    }
    PublicationSettings settings = DefaultPublicationSettings(0);
    ApplyPublicationKey(settings, k, 3);
    LanguageStrings strings;
    strings.apply(k);
    (void)DecodePagePalette(line);
    (void)PageEffectFromValue(line);
    return 0;
}
