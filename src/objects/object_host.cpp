#include "objects/object_host.h"

namespace quarvel::objects {

ObjectHost& NullObjectHost() {
    static ObjectHost none; // holds no state: every answer is the default
    return none;
}

} // namespace quarvel::objects
