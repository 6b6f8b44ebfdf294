// SPDX-License-Identifier: AGPL-3.0-or-later
// Makes a scanned document of a typeset one, as a scanner with text
// recognition would: each page drawn to a grey picture at DPI, and its
// words written over the picture as invisible text (render mode 3) in
// Helvetica at the places and sizes of the lines they came from.
//
//     mutool run make-scan.js IN.pdf OUT.pdf [DPI] [MODE]
//
// MODE 7 (text only added to the clip, drawn after the picture so that it
// hides nothing) makes the same pages without invisible text: the converter
// takes them for ordinary pages of a picture and text.
var source = new Document(scriptArgs[0]);
var output = scriptArgs[1];
var dpi = scriptArgs.length > 2 ? parseInt(scriptArgs[2], 10) : 150;
var mode = scriptArgs.length > 3 ? parseInt(scriptArgs[3], 10) : 3;
var scan = new PDFDocument();
var font = scan.addSimpleFont(new Font("Helvetica"), "Latin");

// A PDF string of the text: ASCII only, the rest as "?".
function pdfString(text) {
    var out = "(";
    for (var i = 0; i < text.length; ++i) {
        var c = text.charCodeAt(i);
        var ch = text.charAt(i);
        if (ch == "(" || ch == ")" || ch == "\\")
            out += "\\" + ch;
        else if (c >= 32 && c < 127)
            out += ch;
        else
            out += "?";
    }
    return out + ")";
}

for (var number = 0; number < source.countPages(); ++number) {
    var page = source.loadPage(number);
    var bounds = page.bound();
    var width = bounds[2] - bounds[0], height = bounds[3] - bounds[1];
    var picture = page.toPixmap([dpi / 72, 0, 0, dpi / 72, 0, 0], DeviceGray, false);
    var image = scan.addImage(new Image(picture));

    // The lines of the page: text, left edge, baseline and size.
    var lines = [];
    var line = null;
    page.toStructuredText().walk({
        beginLine: function () { line = { text: "", x: null, y: 0, size: 0 }; },
        onChar: function (c, origin, font, size) {
            if (line.x === null) { line.x = origin[0]; line.y = origin[1]; }
            line.text += c;
            line.size = Math.max(line.size, size);
        },
        endLine: function () { if (line.text.length > 0) lines.push(line); }
    });

    var content = "q " + width + " 0 0 " + height + " 0 0 cm /Scan Do Q\n";
    content += "q BT " + mode + " Tr\n";
    for (var i = 0; i < lines.length; ++i) {
        var l = lines[i];
        content += "/Ocr " + l.size.toFixed(2) + " Tf 1 0 0 1 " + (l.x - bounds[0]).toFixed(2) + " " +
                   (height - (l.y - bounds[1])).toFixed(2) + " Tm " + pdfString(l.text) + " Tj\n";
    }
    content += "ET Q\n";
    var resources = scan.addObject({ XObject: { Scan: image }, Font: { Ocr: font } });
    scan.insertPage(-1, scan.addPage([0, 0, width, height], 0, resources, content));
}
scan.save(output, "compress");
