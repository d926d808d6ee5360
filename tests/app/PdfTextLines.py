#!/usr/bin/python3
"""Every line of text a PDF holds, page by page, as pdfminer reads it glyph
by glyph: spaces included, and whatever lies outside the page's visible area
too, as a reader copying the text or a screen reader would get it."""
import sys

from pdfminer.high_level import extract_pages
from pdfminer.layout import LAParams, LTTextContainer, LTTextLine


def lines_of(element):
    if isinstance(element, LTTextLine):
        # pdfminer reads the spaces of Qt's PDFs as tabs, and the password's
        # spaces are printed as no-break spaces: both are plain spaces here.
        yield element.get_text().rstrip("\n").replace("\t", " ").replace("\xa0", " ")
    elif isinstance(element, LTTextContainer) or hasattr(element, "__iter__"):
        for child in element:
            yield from lines_of(child)


for page in extract_pages(sys.argv[1], laparams=LAParams(char_margin=200, line_margin=0)):
    for line in lines_of(page):
        print(line)
