#!/usr/bin/env python3
"""Notion and the maker's Notion callback service, played on 127.0.0.1 for a
run of the real program that signs in and mirrors pinned pages.

The authorization page approves at once and sends the browser to the
callback service with a one-time code; the callback service trades the code
at the token endpoint (over HTTP, as a separate service would) and sends the
browser on to the program's "kestrovale:" address. The API answers pages,
block listings (a few blocks a listing, so the client follows cursors) and
search by title (a text starting with "slow" answers after 4 s, one
starting with "offline" fails with 502), for the one bearer token it
handed out.

Nothing here prints a token, a code or a whole callback address: the log
has the method, the path without its query, and the status.

Usage: notion_service.py --port N --client-id ID --callback-url URL
                         --ready FILE --log FILE
The access token to hand out is read from NOTION_RUN_ACCESS_TOKEN.
"""

import argparse
import base64
import json
import os
import secrets
import sys
import threading
import time
import urllib.parse
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NOTION_VERSION = "2022-06-28"
CLIENT_SECRET = "secret_client_" + secrets.token_hex(8)
WORKSPACE = {"name": "Evening Show", "id": "7d4b1c1e-5a8f-4e0b-9a51-3f1f6f0b2c11",
             "bot": "b0f3a2d4-1c9e-4f7a-8e2d-6a5b4c3d2e10"}
# A listing holds at most this many blocks whatever was asked, as Notion
# may give fewer than page_size: the client must follow "next_cursor".
LISTING_LIMIT = 3
# How long a search for a text starting with "slow" takes.
SLOW_SEARCH_SECONDS = 4


def text(content, bold=False, italic=False, underline=False):
    return {"type": "text", "text": {"content": content, "link": None}, "plain_text": content,
            "annotations": {"bold": bold, "italic": italic, "underline": underline,
                            "strikethrough": False, "code": False, "color": "default"}}


def block(block_id, kind, *runs, children=None, **extra):
    payload = {"rich_text": list(runs), "color": "default"}
    payload.update(extra)
    return {"object": "block", "id": block_id, "type": kind, "has_children": bool(children),
            "created_time": "2026-02-01T09:00:00.000Z", "last_edited_time": "2026-02-02T10:30:00.000Z",
            "archived": False, kind: payload, "_children": children or []}


OPENING = "2a1f0c3e-8b4d-4f6a-9c21-1d2e3f405061"
INTERVIEW = "3b2e1d4f-9c5e-4a7b-8d32-2e3f40516172"
CLOSING = "4c3f2e50-ad6f-4b8c-9e43-3f4051627283"
DELETED = "5d405f61-be70-4c9d-8f54-405162738394"

PAGES = {
    OPENING: ("Opening monologue", [
        block("a1000000-0000-4000-8000-000000000001", "heading_1", text("Good evening")),
        block("a1000000-0000-4000-8000-000000000002", "paragraph",
              text("Welcome back to "), text("the Evening Show", bold=True),
              text(". Tonight we have a "), text("very", italic=True), text(" full hour.")),
        block("a1000000-0000-4000-8000-000000000003", "bulleted_list_item", text("The news in two minutes")),
        block("a1000000-0000-4000-8000-000000000004", "bulleted_list_item", text("Our guest from the harbour"),
              children=[block("a1000000-0000-4000-8000-000000000005", "paragraph",
                              text("She rows across the bay every morning."))]),
        block("a1000000-0000-4000-8000-000000000006", "bulleted_list_item", text("Music to close")),
        block("a1000000-0000-4000-8000-000000000007", "heading_2", text("The news")),
        block("a1000000-0000-4000-8000-000000000008", "paragraph",
              text("The ferry runs again from Monday, and the market stays open late on Fridays.")),
        block("a1000000-0000-4000-8000-000000000009", "to_do", text("Check the weather line"), checked=False),
    ]),
    INTERVIEW: ("Interview questions", [
        block("b2000000-0000-4000-8000-000000000001", "paragraph",
              text("Questions for "), text("Maren Holt", bold=True), text(", in this order.")),
        block("b2000000-0000-4000-8000-000000000002", "numbered_list_item", text("When did you first row across?")),
        block("b2000000-0000-4000-8000-000000000003", "numbered_list_item", text("What does the bay sound like at dawn?")),
        block("b2000000-0000-4000-8000-000000000004", "numbered_list_item", text("Has the water ever turned you back?")),
        block("b2000000-0000-4000-8000-000000000005", "numbered_list_item", text("Who rows with you now?")),
        block("b2000000-0000-4000-8000-000000000006", "table", table_width=2, has_column_header=True,
              has_row_header=False,
              children=[{"object": "block", "id": "b2000000-0000-4000-8000-000000000007", "type": "table_row",
                         "has_children": False,
                         "table_row": {"cells": [[text("Segment")], [text("Minutes")]]}}]),
        # A page of its own: never read as part of this one.
        block("b2000000-0000-4000-8000-000000000008", "child_page", title="Research notes",
              children=[block("b2000000-0000-4000-8000-00000000000a", "paragraph", text("Not for the air."))]),
        block("b2000000-0000-4000-8000-000000000009", "quote", text("The sea keeps its own time.")),
    ]),
    CLOSING: ("Closing notes", [
        block("c3000000-0000-4000-8000-000000000001", "callout", text("Thank the crew by name."),
              icon={"type": "emoji", "emoji": "*"}),
        block("c3000000-0000-4000-8000-000000000002", "toggle", text("Tomorrow on the show"),
              children=[block("c3000000-0000-4000-8000-000000000003", "paragraph",
                              text("A lighthouse keeper and the last ferry of the season."))]),
        block("c3000000-0000-4000-8000-000000000004", "divider"),
        block("c3000000-0000-4000-8000-000000000005", "paragraph", text("Good night, and sail safely.")),
    ]),
}
# The blocks by id, for the listings of their children.
CHILDREN = {}


def index_children(parent_id, blocks):
    CHILDREN[parent_id] = blocks
    for child in blocks:
        if child.get("_children"):
            index_children(child["id"], child["_children"])


for page_id, (_, top) in PAGES.items():
    index_children(page_id, top)


def public(listed):
    return {key: value for key, value in listed.items() if not key.startswith("_")}


def page_object(page_id):
    title, _ = PAGES[page_id]
    return {"object": "page", "id": page_id, "created_time": "2026-02-01T09:00:00.000Z",
            "last_edited_time": "2026-02-02T10:30:00.000Z", "archived": False,
            "parent": {"type": "workspace", "workspace": True},
            "url": "https://www.notion.so/" + page_id.replace("-", ""),
            "properties": {"title": {"id": "title", "type": "title", "title": [text(title)]}}}


class Service:
    def __init__(self, port, client_id, callback_url, access_token, log):
        self.port = port
        self.client_id = client_id
        self.callback_url = callback_url
        self.access_token = access_token
        self.codes = {}
        self.lock = threading.Lock()
        self.log = log

    def say(self, line):
        with self.lock:
            self.log.write(line + "\n")
            self.log.flush()


def error(status, code):
    return status, {"object": "error", "status": status, "code": code, "message": code.replace("_", " ")}


class Handler(BaseHTTPRequestHandler):
    service: Service = None
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass  # the request line holds codes and tokens; Service.say logs without them

    def answer(self, status, body=None, location=None):
        data = json.dumps(body).encode() if body is not None else b""
        self.send_response(status)
        if location:
            self.send_header("Location", location)
        if body is not None:
            self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        path = urllib.parse.urlsplit(self.path).path
        self.service.say(f"{self.command} {path} -> {status}")

    def query(self):
        return dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(self.path).query, keep_blank_values=True))

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        if path == "/v1/oauth/authorize":
            return self.authorize()
        if path == "/callback":
            return self.callback()
        if not self.authorized():
            return
        parts = path.split("/")
        if len(parts) == 4 and parts[1:3] == ["v1", "pages"]:
            page_id = parts[3]
            if page_id not in PAGES:
                return self.answer(*error(404, "object_not_found"))
            return self.answer(200, page_object(page_id))
        if len(parts) == 5 and parts[1:3] == ["v1", "blocks"] and parts[4] == "children":
            return self.children(parts[3])
        return self.answer(*error(404, "object_not_found"))

    def do_POST(self):
        path = urllib.parse.urlsplit(self.path).path
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if path == "/v1/oauth/token":
            return self.token(body)
        if not self.authorized():
            return
        if path == "/v1/search":
            try:
                asked = json.loads(body or b"{}").get("query", "")
            except ValueError:
                asked = ""
            # Two queries the picker's run uses to show its other states: a
            # search that takes its time, and one that fails with a body
            # the program must not show.
            if asked.startswith("slow"):
                time.sleep(SLOW_SEARCH_SECONDS)
            if asked.startswith("offline"):
                return self.answer(502, {"object": "error", "status": 502, "code": "bad_gateway",
                                         "message": "upstream echo: " + asked})
            results = [page_object(page_id) for page_id in PAGES
                       if asked.lower() in PAGES[page_id][0].lower()]
            return self.answer(200, {"object": "list", "results": results, "next_cursor": None,
                                     "has_more": False, "type": "page_or_database"})
        return self.answer(*error(404, "object_not_found"))

    def authorized(self):
        if self.headers.get("Authorization") != "Bearer " + self.service.access_token:
            self.answer(*error(401, "unauthorized"))
            return False
        if self.headers.get("Notion-Version") != NOTION_VERSION:
            self.answer(*error(400, "missing_version"))
            return False
        return True

    # Notion's authorization page, approved at once.
    def authorize(self):
        asked = self.query()
        if (asked.get("client_id") != self.service.client_id
                or asked.get("redirect_uri") != self.service.callback_url
                or asked.get("response_type") != "code" or asked.get("owner") != "user"
                or not asked.get("state")):
            return self.answer(*error(400, "invalid_request"))
        code = secrets.token_urlsafe(16)
        with self.service.lock:
            self.service.codes[code] = asked["redirect_uri"]
        target = asked["redirect_uri"] + "?" + urllib.parse.urlencode({"code": code, "state": asked["state"]})
        self.answer(302, location=target)

    # Notion's token endpoint: the client's credentials and a code used once.
    def token(self, body):
        expected = "Basic " + base64.b64encode(f"{self.service.client_id}:{CLIENT_SECRET}".encode()).decode()
        if self.headers.get("Authorization") != expected:
            return self.answer(*error(401, "invalid_client"))
        try:
            asked = json.loads(body)
        except ValueError:
            return self.answer(*error(400, "invalid_request"))
        with self.service.lock:
            redirect = self.service.codes.pop(asked.get("code"), None)
        if asked.get("grant_type") != "authorization_code" or redirect is None \
                or asked.get("redirect_uri") != redirect:
            return self.answer(*error(400, "invalid_grant"))
        self.answer(200, {"access_token": self.service.access_token, "token_type": "bearer",
                          "bot_id": WORKSPACE["bot"], "workspace_name": WORKSPACE["name"],
                          "workspace_icon": None, "workspace_id": WORKSPACE["id"],
                          "owner": {"type": "user", "user": {"object": "user", "id": "u1"}},
                          "duplicated_template_id": None})

    # The maker's callback service: trades the code and ends at the app.
    def callback(self):
        asked = self.query()
        state = asked.get("state", "")
        if "code" not in asked:
            return self.answer(302, location="kestrovale://notion/callback?"
                               + urllib.parse.urlencode({"error": asked.get("error", "access_denied"),
                                                         "state": state}))
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.service.port}/v1/oauth/token", method="POST",
            data=json.dumps({"grant_type": "authorization_code", "code": asked["code"],
                             "redirect_uri": self.service.callback_url}).encode(),
            headers={"Content-Type": "application/json", "Notion-Version": NOTION_VERSION,
                     "Authorization": "Basic " + base64.b64encode(
                         f"{self.service.client_id}:{CLIENT_SECRET}".encode()).decode()})
        try:
            with urllib.request.urlopen(request, timeout=10) as reply:
                tokens = json.load(reply)
        except OSError:
            return self.answer(302, location="kestrovale://notion/callback?"
                               + urllib.parse.urlencode({"error": "server_error", "state": state}))
        self.answer(302, location="kestrovale://notion/callback?" + urllib.parse.urlencode({
            "state": state, "access_token": tokens["access_token"],
            "workspace_name": tokens["workspace_name"], "workspace_id": tokens["workspace_id"],
            "bot_id": tokens["bot_id"]}))

    def children(self, block_id):
        if block_id not in CHILDREN:
            return self.answer(*error(404, "object_not_found"))
        asked = self.query()
        listed = CHILDREN[block_id]
        start = 0
        if asked.get("start_cursor"):
            ids = [child["id"] for child in listed]
            if asked["start_cursor"] not in ids:
                return self.answer(*error(400, "validation_error"))
            start = ids.index(asked["start_cursor"])
        size = min(int(asked.get("page_size", 100)), 100, LISTING_LIMIT)
        page = listed[start:start + size]
        more = start + size < len(listed)
        self.answer(200, {"object": "list", "results": [public(child) for child in page],
                          "next_cursor": listed[start + size]["id"] if more else None,
                          "has_more": more, "type": "block", "block": {}})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--client-id", required=True)
    parser.add_argument("--callback-url", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--log", required=True)
    options = parser.parse_args()
    access_token = os.environ.get("NOTION_RUN_ACCESS_TOKEN")
    if not access_token:
        sys.exit("NOTION_RUN_ACCESS_TOKEN is not set")
    with open(options.log, "a", encoding="utf-8") as log:
        Handler.service = Service(options.port, options.client_id, options.callback_url, access_token, log)
        server = ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
        server.daemon_threads = True
        with open(options.ready, "w", encoding="utf-8") as ready:
            ready.write("ready\n")
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
