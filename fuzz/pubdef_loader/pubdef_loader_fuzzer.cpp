// Loads arbitrary bytes as RUNTIME.PUB into a plain model: no crash, no hang,
// and every object's container is an object created before it.
#include "pubdef/publication_loader.h"
#include "pubdef/publication_model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quarvel::pubdef;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PublicationModel model;
    MemoryTextSource source({data, size});
    const LoadResult result = LoadPublication(source, model);
    if (!result.success) {
        std::abort(); // nothing in the model throws
    }
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
        const ModelObject& object = model.objects[i];
        if (object.group > i || object.type < 2 || object.type > 20) {
            std::abort();
        }
    }
    return 0;
}
