/*
 * Keeps one process-wide image loader; install replaces and destroys the old one, so pointers from
 * get then dangle.
 */
#include "engine/image_loader.h"

namespace engine {

namespace {
std::unique_ptr<ImageLoader>& installedImageLoader() {
    static std::unique_ptr<ImageLoader> loader;
    return loader;
}
}  // namespace

ImageLoader* ImageLoader::get() {
    return installedImageLoader().get();
}

void ImageLoader::install(std::unique_ptr<ImageLoader> loader) {
    installedImageLoader() = std::move(loader);
}

}  // namespace engine
