/*
 * Keeps a folder of Emscripten's in-memory file system in step with IndexedDB. mount wraps the
 * file system's writing calls so they set a dirty flag, loads the kept files, and answers through
 * web_store_ready, which runs the caller's callback. From then on syncIfChanged and syncNow start
 * copies back, one at a time.
 */
#include "web/web_store.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

std::function<void(bool)> gReady;

// clang-format off
// Module.cricketStore watches the file system's writes under the folder: every way SQLite changes a
// file (write, truncate, rename, unlink) marks it dirty.
EM_JS(void, web_store_mount, (const char* folder), {
    const dir = UTF8ToString(folder);
    const store = {dir: dir, mounted: false, dirty: false, busy: false, again: false};
    Module["cricketStore"] = store;
    const inside = (path) => typeof path === "string" && (path === dir || path.startsWith(dir + "/"));
    const watch = (name, pathOf) => {
        const original = FS[name];
        FS[name] = function() {
            // Marked before the real call runs, so even a write that then fails causes a copy.
            if (inside(pathOf.apply(null, arguments))) store.dirty = true;
            return original.apply(this, arguments);
        };
    };
    watch("write", (stream) => stream && stream.path);
    watch("truncate", (path) => path);
    watch("ftruncate", (fd) => { const s = FS.getStream(fd); return s && s.path; });
    watch("unlink", (path) => path);
    watch("rename", (from, to) => inside(from) ? from : to);
    store.sync = () => {
        if (!store.mounted) return;
        if (store.busy) { store.again = true; return; }
        store.busy = true;
        store.dirty = false;
        FS.syncfs(false, (error) => {
            store.busy = false;
            if (error) console.warn("[store] cannot copy " + dir + " to the browser's storage: " + error);
            if (store.again || store.dirty) { store.again = false; store.sync(); }
        });
    };
    try { FS.mkdir(dir); } catch (e) {}
    if (typeof IDBFS === "undefined" || !globalThis.indexedDB) { _web_store_ready(0); return; }
    try {
        // The folder was made above, so it exists for the game even when this mount fails. Until
        // the load below succeeds `mounted` stays false, so a sync cannot replace the kept files
        // with a still empty folder.
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        console.warn("[store] cannot mount the browser's storage: " + e);
        _web_store_ready(0);
        return;
    }
    FS.syncfs(true, (error) => {
        if (error) console.warn("[store] cannot load " + dir + " from the browser's storage: " + error);
        store.mounted = !error;
        _web_store_ready(error ? 0 : 1);
    });
});

// Does nothing before mount has created the store object. `always` skips only the dirty test: a
// copy already running still makes the new one wait.
EM_JS(void, web_store_sync, (int always), {
    const store = Module["cricketStore"];
    if (store && (always || store.dirty)) store.sync();
});
// clang-format on

}  // namespace

void WebStore::mount(const std::string& folder, std::function<void(bool)> ready) {
    // Set first, because without IndexedDB the script calls web_store_ready before web_store_mount
    // returns.
    gReady = std::move(ready);
    web_store_mount(folder.c_str());
}

void WebStore::syncIfChanged() {
    web_store_sync(0);
}

void WebStore::syncNow() {
    web_store_sync(1);
}

}  // namespace engine

// The mount's answer (called from the page's script).
extern "C" EMSCRIPTEN_KEEPALIVE void web_store_ready(int persistent) {
    if (!persistent)
        engine::log("store", "the browser keeps no storage for this page: changes last until it closes");
    // Moved to a local, so the callback and what it captured are freed after this one run. An
    // empty callback is skipped.
    if (auto ready = std::move(engine::gReady)) ready(persistent != 0);
}
