#!/usr/bin/env python3
"""The Python comparison: one requests.Session (one kept-alive connection) sending the GET of
every URL in URL_FILE with the program's basic authentication, parsing every work-packages page
with the json module and printing it as list-work-packages does, once a page.

    requests_floor.py API_KEY URL_FILE
"""
import json
import sys

import requests


def cents(money):
    return int(money[:-4].replace(".", "").replace(",", ""))


def text(cents_value):
    return f"{cents_value // 100},{cents_value % 100:02} EUR"


def main(api_key, url_file):
    with open(url_file, encoding="utf-8") as f:
        urls = [line.rstrip("\n") for line in f if line.strip()]
    session = requests.Session()
    session.auth = ("apikey", api_key)
    total_cents = 0
    out = sys.stdout
    for url in urls:
        response = session.get(url)
        if response.status_code != 200:
            print(f"requests floor: {url}: status {response.status_code}", file=sys.stderr)
            return 1
        if "/work_packages" not in url:
            continue
        page = json.loads(response.content)
        lines = []
        for work_package in page["_embedded"]["elements"]:
            amount = cents(work_package["overallCosts"])
            total_cents += amount
            lines.append(f"#{work_package['id']}\t{text(amount)}\t{work_package['subject']}\n")
        if page["pageSize"] * page["offset"] >= page["total"]:
            lines.append(f"Toal Costs: {text(total_cents)}\n")
        else:
            lines.append(f"--- {page['offset'] + 1}/{page['total'] // page['pageSize'] + 1}\n")
        out.write("".join(lines))
        out.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
