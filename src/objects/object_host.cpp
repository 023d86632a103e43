#include "objects/object_host.h"

namespace quarvel::objects {
namespace {

ObjectHost g_defaultHost;
ObjectHost* g_host = &g_defaultHost;
bool g_startingUp = true;

} // namespace

ObjectHost& CurrentObjectHost() {
    return *g_host;
}
void InstallObjectHost(ObjectHost* host) {
    g_host = host != nullptr ? host : &g_defaultHost;
}

bool StartingUp() {
    return g_startingUp;
}
void SetStartingUp(bool value) {
    g_startingUp = value;
}

} // namespace quarvel::objects
