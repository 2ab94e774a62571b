// The platform library needs one source until its services are written.
namespace zib::platform {
void platform_anchor() {}
} // namespace zib::platform
