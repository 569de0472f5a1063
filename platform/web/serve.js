// A static file server for the page, on a loopback address only: serve(folder, port) resolves to
// {url, close()} (port 0: any free one). Run as a program (node serve.js FOLDER [PORT]) it prints one
// line saying where to open the page and serves until stopped; a port in use gives way to a free one.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};
const HOST = "127.0.0.1";

function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://" + HOST).pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "cricket.html";
    const file = path.resolve(root, "." + name);
    // Nothing outside the folder, whatever the request says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, HOST, () => {
      const address = server.address();
      resolve({
        url: "http://" + HOST + ":" + address.port + "/cricket.html",
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

if (require.main === module) {
  const folder = process.argv[2] || ".";
  const port = Number(process.argv[3] || 0);
  const said = (site) => console.log("Open " + site.url + " in a browser to play (Ctrl+C stops the server).");
  serve(folder, port)
    .catch((error) => (error.code === "EADDRINUSE" && port !== 0 ? serve(folder, 0) : Promise.reject(error)))
    .then(said, (error) => {
      console.error("cannot serve " + folder + ": " + error.message);
      process.exit(1);
    });
}

module.exports = { serve };
