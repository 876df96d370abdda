#!/usr/bin/env python3
"""Serves the browser build's folder (build-web/site) on loopback, as any static host would, and
plays the study's two endpoints like the desktop launcher's demo server:

  GET  /appdata/qzblockdata2018.php   research hits: query fields appended to
                                      <data dir>/demo-research.jsonl
  POST /collect                       analytics hits: form fields appended to
                                      <data dir>/demo-analytics.jsonl
  GET  /qz-config.js                  the page's configuration, naming these two endpoints

Every request with its status goes to <data dir>/demo-server.jsonl. With --hits page the
configuration is the folder's own (hits stay in the page's recorder, window.qzRecorder).
"""
import argparse
import datetime
import http.server
import json
import os
import sys
import threading
import urllib.parse

RESEARCH_PATH = "/appdata/qzblockdata2018.php"
ANALYTICS_PATH = "/collect"


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3] + "Z"


def fields_of(query):
    return {name: value for name, value in urllib.parse.parse_qsl(query, keep_blank_values=True)}


class Recorder:
    def __init__(self, data_dir):
        self.data_dir = data_dir
        self.lock = threading.Lock()
        os.makedirs(data_dir, exist_ok=True)

    def append(self, name, record):
        with self.lock:
            with open(os.path.join(self.data_dir, name), "a", encoding="utf-8") as out:
                out.write(json.dumps(record, ensure_ascii=False) + "\n")


def make_handler(site, recorder, record_hits):
    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                              **{".wasm": "application/wasm", ".js": "text/javascript", ".csv": "text/csv; charset=utf-8",
                                 ".data": "application/octet-stream"})

        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=site, **kwargs)

        def log_message(self, format, *args):
            pass  # the request log is a file (log_request)

        def log_request(self, code="-", size="-"):
            parsed = urllib.parse.urlsplit(self.path)
            recorder.append("demo-server.jsonl", {"received": utc_now(), "method": self.command, "path": parsed.path,
                                                  "query": fields_of(parsed.query) if self.command == "GET" else {},
                                                  "status": int(code) if str(code).isdigit() else code})

        def end_headers(self):
            # Tables and hits are fetched at every start: nothing may come from a stale cache.
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def answer(self, status, body, content_type="text/plain; charset=utf-8"):
            data = body.encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            parsed = urllib.parse.urlsplit(self.path)
            if record_hits and parsed.path == RESEARCH_PATH:
                recorder.append("demo-research.jsonl", {"received": utc_now(), "fields": fields_of(parsed.query)})
                return self.answer(200, "OK")
            if record_hits and parsed.path == "/qz-config.js":
                config = {"masterUrl": "", "researchUrl": self.base() + RESEARCH_PATH,
                          "analyticsUrl": self.base() + ANALYTICS_PATH}
                return self.answer(200, "window.qzConfig = " + json.dumps(config) + ";\n", "text/javascript")
            return super().do_GET()

        def do_POST(self):
            parsed = urllib.parse.urlsplit(self.path)
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(min(length, 1 << 20)).decode("utf-8", "replace")
            if record_hits and parsed.path == ANALYTICS_PATH:
                recorder.append("demo-analytics.jsonl", {"received": utc_now(), "fields": fields_of(body)})
                return self.answer(200, "")
            return self.answer(404, "not found\n")

        def base(self):
            return "http://%s:%d" % self.server.server_address[:2]

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True, help="the folder to serve (build-web/site)")
    parser.add_argument("--data-dir", required=True, help="where the recordings and the request log go")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (default: a free one)")
    parser.add_argument("--hits", choices=["server", "page"], default="server",
                        help="record hits here (default) or leave them in the page's recorder")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit("qz web: no index.html in %s (build it with scripts/build-web.sh)" % args.site)
    recorder = Recorder(args.data_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port),
                                             make_handler(args.site, recorder, args.hits == "server"))
    host, port = server.server_address[:2]
    print("qz web: serving %s at http://%s:%d/" % (args.site, host, port), flush=True)
    if args.hits == "server":
        print("qz web: hits recorded in %s (demo-research.jsonl, demo-analytics.jsonl)" % args.data_dir, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
