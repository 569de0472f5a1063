#include "engine/font_loader.h"

namespace engine {

namespace {
std::unique_ptr<FontLoader>& installedFontLoader() {
    static std::unique_ptr<FontLoader> loader;
    return loader;
}
}  // namespace

FontLoader* FontLoader::get() {
    return installedFontLoader().get();
}

void FontLoader::install(std::unique_ptr<FontLoader> loader) {
    installedFontLoader() = std::move(loader);
}

}  // namespace engine
