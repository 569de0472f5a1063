/*
 * Keeps one process-wide font loader, which install replaces, destroying the previous one, and get
 * lends out without ownership, or null before any install. Measuring renders the text fully and
 * keeps just the sizes.
 */
#include "engine/font_loader.h"

namespace engine {

namespace {
std::unique_ptr<FontLoader>& installedFontLoader() {
    static std::unique_ptr<FontLoader> loader;
    return loader;
}
}  // namespace

bool FontLoader::measureText(const TextRequest& request, TextSize& out, std::string& error) {
    RenderedText rendered;
    if (!renderText(request, rendered, error)) return false;
    out = {rendered.image.width, rendered.image.height, rendered.lineHeight, rendered.lineCount};
    return true;
}

FontLoader* FontLoader::get() {
    return installedFontLoader().get();
}

void FontLoader::install(std::unique_ptr<FontLoader> loader) {
    installedFontLoader() = std::move(loader);
}

}  // namespace engine
