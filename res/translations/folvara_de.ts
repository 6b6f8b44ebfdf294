<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BatchRun</name>
    <message>
        <source>%1: the output folder %2 is not available; give another with -o
</source>
        <translation>%1: Der Ausgabeordner %2 ist nicht verfügbar; geben Sie mit -o einen anderen an
</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>„%1 --help“ zeigt mehr dazu.</translation>
    </message>
    <message>
        <source>Converts PDF, XPS (also OpenXPS) and CBZ documents into Kindle e-books, one after another: MOBI files to
copy to a Kindle over USB, or EPUB files for Send to Kindle (e-mail or the Send to Kindle app).
The content switches that are not given, and the output folder when -o is not given, come from the
settings of the Folvara window; the command line never saves them.
Exit status: 0 when every file was converted, 1 when any failed, 2 on a usage error, 3 when every file
was converted but some only in part (damaged documents).</source>
        <translation>Wandelt PDF-, XPS- (auch OpenXPS-) und CBZ-Dokumente nacheinander in Kindle-E-Books um: MOBI-Dateien
zum Kopieren auf einen Kindle über USB oder EPUB-Dateien für Send to Kindle (E-Mail oder die Send-to-Kindle-App).
Nicht angegebene Inhaltsschalter und der Ausgabeordner ohne -o kommen aus den Einstellungen
des Folvara-Fensters; die Befehlszeile speichert sie nie.
Rückgabewert: 0, wenn jede Datei umgewandelt wurde, 1, wenn eine fehlschlug, 2 bei falscher Verwendung, 3, wenn
jede Datei umgewandelt wurde, manche aber nur zum Teil (beschädigte Dokumente).</translation>
    </message>
    <message>
        <source>Write the results into &lt;dir&gt; (made with every missing level when missing; a leading ~ is the home folder).</source>
        <translation>Die Ergebnisse nach &lt;dir&gt; schreiben (fehlende Ebenen werden angelegt; ein führendes ~ ist der persönliche Ordner).</translation>
    </message>
    <message>
        <source>Leave out the pictures.</source>
        <translation>Die Bilder weglassen.</translation>
    </message>
    <message>
        <source>Keep the pictures, whatever the settings say.</source>
        <translation>Die Bilder behalten, was immer die Einstellungen sagen.</translation>
    </message>
    <message>
        <source>Leave out the font sizes.</source>
        <translation>Die Schriftgrößen weglassen.</translation>
    </message>
    <message>
        <source>Keep the font sizes, whatever the settings say.</source>
        <translation>Die Schriftgrößen behalten, was immer die Einstellungen sagen.</translation>
    </message>
    <message>
        <source>Leave out the text colours.</source>
        <translation>Die Textfarben weglassen.</translation>
    </message>
    <message>
        <source>Keep the PDF&apos;s line breaks instead of flowing the text.</source>
        <translation>Die Zeilenumbrüche des PDF behalten, statt den Text fließen zu lassen.</translation>
    </message>
    <message>
        <source>Reflow the invisible text of scanned pages instead of showing each as one picture.</source>
        <translation>Den unsichtbaren Text gescannter Seiten fließen lassen, statt jede als ein Bild zu zeigen.</translation>
    </message>
    <message>
        <source>Show scanned pages as pictures, whatever the settings say.</source>
        <translation>Gescannte Seiten als Bilder zeigen, was immer die Einstellungen sagen.</translation>
    </message>
    <message>
        <source>Write each page as one picture: auto (slides, posters and dense sheets), always or never.</source>
        <translation>Jede Seite als ein Bild schreiben: auto (Folien, Poster und dicht gesetzte Blätter), always (immer) oder never (nie).</translation>
    </message>
    <message>
        <source>unknown value &apos;%1&apos; for --pages-as-pictures (auto, always or never)</source>
        <translation>unbekannter Wert „%1“ für --pages-as-pictures (auto, always oder never)</translation>
    </message>
    <message>
        <source>Keep the text colours, whatever the settings say.</source>
        <translation>Die Textfarben behalten, was immer die Einstellungen sagen.</translation>
    </message>
    <message>
        <source>Write &lt;format&gt; books: mobi (for USB) or epub (for Send to Kindle).</source>
        <translation>Bücher im Format &lt;format&gt; schreiben: mobi (für USB) oder epub (für Send to Kindle).</translation>
    </message>
    <message>
        <source>Give the books no cover drawn from the first page.</source>
        <translation>Den Büchern kein Titelbild aus der ersten Seite geben.</translation>
    </message>
    <message>
        <source>Convert &lt;n&gt; files at once (1 to 8; without it, one after another).</source>
        <translation>&lt;n&gt; Dateien gleichzeitig umwandeln (1 bis 8; ohne diese Angabe eine nach der anderen).</translation>
    </message>
    <message>
        <source>Write each file&apos;s OEBPS package into &lt;dir&gt;/NAME/ and build no MOBI file.</source>
        <translation>Das OEBPS-Paket jeder Datei nach &lt;dir&gt;/NAME/ schreiben und keine MOBI-Datei bauen.</translation>
    </message>
    <message>
        <source>Show no progress; print only the produced paths and failures.</source>
        <translation>Keinen Fortschritt zeigen; nur die erzeugten Pfade und Fehlschläge ausgeben.</translation>
    </message>
    <message>
        <source>Print MuPDF&apos;s own warnings and errors about each file, after the file&apos;s result.</source>
        <translation>MuPDFs eigene Warnungen und Fehler zu jeder Datei nach deren Ergebnis ausgeben.</translation>
    </message>
    <message>
        <source>Open password-protected documents with the password on the first line of &lt;file&gt;.</source>
        <translation>Kennwortgeschützte Dokumente mit dem Kennwort aus der ersten Zeile von &lt;file&gt; öffnen.</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>Zeigt die Versionsinformationen.</translation>
    </message>
    <message>
        <source>A PDF, XPS, OpenXPS or CBZ document.</source>
        <translation>Ein PDF-, XPS-, OpenXPS- oder CBZ-Dokument.</translation>
    </message>
    <message>
        <source>License: GNU Affero General Public License, version 3 or later (AGPL-3.0-or-later)</source>
        <translation>Lizenz: GNU Affero General Public License, Version 3 oder später (AGPL-3.0-or-later)</translation>
    </message>
    <message>
        <source>Source code: %1</source>
        <translation>Quellcode: %1</translation>
    </message>
    <message>
        <source>no FILE given</source>
        <translation>keine DATEI angegeben</translation>
    </message>
    <message>
        <source>the output folder is empty</source>
        <translation>der Ausgabeordner ist leer</translation>
    </message>
    <message>
        <source>--%1 and --%2 contradict each other</source>
        <translation>--%1 und --%2 widersprechen sich</translation>
    </message>
    <message>
        <source>-j needs a number of files from 1 to %1, not &apos;%2&apos;</source>
        <translation>-j braucht eine Anzahl Dateien von 1 bis %1, nicht „%2“</translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos; (mobi or epub)</source>
        <translation>unbekanntes Format „%1“ (mobi oder epub)</translation>
    </message>
    <message>
        <source>cannot read the password file %1: %2</source>
        <translation>die Kennwortdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Flow the text into paragraphs, whatever the settings say.</source>
        <translation>Den Text in Absätze fließen lassen, was immer die Einstellungen sagen.</translation>
    </message>
    <message>
        <source>Draw each book&apos;s cover from its first page, whatever the settings say.</source>
        <translation>Das Titelbild jedes Buchs aus seiner ersten Seite zeichnen, was immer die Einstellungen sagen.</translation>
    </message>
    <message>
        <source>Ignore the window&apos;s stored settings: the switches not given take their defaults, and without -o the books go into the default folder.</source>
        <translation>Die gespeicherten Einstellungen des Fensters nicht beachten: nicht angegebene Schalter nehmen ihre Voreinstellung, und ohne -o kommen die Bücher in den Standardordner.</translation>
    </message>
</context>
<context>
    <name>Folvara</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Output format</source>
        <translation>Ausgabeformat</translation>
    </message>
    <message>
        <source>Output path</source>
        <translation>Ausgabepfad</translation>
    </message>
    <message>
        <source>Ignore images</source>
        <translation>Bilder weglassen</translation>
    </message>
    <message>
        <source>Ignore font size</source>
        <translation>Schriftgröße weglassen</translation>
    </message>
    <message>
        <source>Ignore font color</source>
        <translation>Schriftfarbe weglassen</translation>
    </message>
    <message>
        <source>Keep the PDF&apos;s line breaks</source>
        <translation>Zeilenumbrüche des PDF behalten</translation>
    </message>
    <message>
        <source>Use the text of scanned pages</source>
        <translation>Text gescannter Seiten verwenden</translation>
    </message>
    <message>
        <source>Reflow the invisible text that text recognition laid over scanned pages, instead of showing each scanned page as one picture.</source>
        <translation>Den unsichtbaren Text, den die Texterkennung über gescannte Seiten gelegt hat, fließen lassen, statt jede gescannte Seite als ein Bild zu zeigen.</translation>
    </message>
    <message>
        <source>Pages as pictures:</source>
        <translation>Seiten als Bilder:</translation>
    </message>
    <message>
        <source>automatic</source>
        <translation>automatisch</translation>
    </message>
    <message>
        <source>always</source>
        <translation>immer</translation>
    </message>
    <message>
        <source>never</source>
        <translation>nie</translation>
    </message>
    <message>
        <source>Write each page as one picture fitted to the screen: automatic for slides, posters and dense sheets; always for every document (comics drawn as PDF); never.</source>
        <translation>Jede Seite als ein Bild in Bildschirmgröße schreiben: automatisch bei Folien, Postern und dicht gesetzten Blättern; immer bei jedem Dokument (als PDF gezeichnete Comics); nie.</translation>
    </message>
    <message>
        <source>Cover from the first page</source>
        <translation>Titelbild aus der ersten Seite</translation>
    </message>
    <message>
        <source>Files at once:</source>
        <translation>Dateien gleichzeitig:</translation>
    </message>
    <message>
        <source>How many files are converted at the same time. More is faster on a computer with several cores but needs more memory; a very long document waits until it can run alone.</source>
        <translation>Wie viele Dateien gleichzeitig umgewandelt werden. Mehr ist auf einem Rechner mit mehreren Kernen schneller, braucht aber mehr Speicher; ein sehr langes Dokument wartet, bis es allein laufen kann.</translation>
    </message>
    <message>
        <source>Kindle book (MOBI)</source>
        <translation>Kindle-Buch (MOBI)</translation>
    </message>
    <message>
        <source>EPUB (for Send to Kindle)</source>
        <translation>EPUB (für Send to Kindle)</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>About Folvara</source>
        <translation>Über Folvara</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Add PDF &amp;files...</source>
        <translation>PDF-&amp;Dateien hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Remove	Del</source>
        <translation>&amp;Entfernen	Del</translation>
    </message>
    <message>
        <source>Remove &amp;All</source>
        <translation>&amp;Alle entfernen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Convert</source>
        <translation>&amp;Umwandeln</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stopp</translation>
    </message>
    <message>
        <source>&amp;Setting...	Ctrl+S</source>
        <translation>&amp;Einstellungen...	Ctrl+S</translation>
    </message>
    <message>
        <source>&amp;Open Output Path</source>
        <translation>Ausgabepfad ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Home&amp;page</source>
        <translation>&amp;Webseite</translation>
    </message>
    <message>
        <source>&amp;About Folvara...</source>
        <translation>Ü&amp;ber Folvara...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Command</source>
        <translation>&amp;Befehl</translation>
    </message>
    <message>
        <source>Optio&amp;n</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>Folvara</source>
        <translation>Folvara</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Dokumente</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>PDF files</source>
        <translation>PDF-Dateien</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Please select your output path.</source>
        <translation>Bitte wählen Sie Ihren Ausgabepfad.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Umwandeln</translation>
    </message>
    <message>
        <source>Output Path</source>
        <translation>Ausgabepfad</translation>
    </message>
    <message>
        <source>Are you sure to clear the list?</source>
        <translation>Soll die Liste wirklich geleert werden?</translation>
    </message>
    <message>
        <source>XPS files</source>
        <translation>XPS-Dateien</translation>
    </message>
    <message>
        <source>CBZ files</source>
        <translation>CBZ-Dateien</translation>
    </message>
    <message>
        <source>All documents</source>
        <translation>Alle Dokumente</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Vantrelle Folvara. Version %s</source>
        <translation>Vantrelle Folvara. Version %s</translation>
    </message>
    <message>
        <source>Copyright (C) %s Vantrelle</source>
        <translation>Copyright (C) %s Vantrelle</translation>
    </message>
    <message>
        <source>%1 converted, %2 failed in %3</source>
        <translation>%1 umgewandelt, %2 fehlgeschlagen in %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password.
Password:</source>
        <translation>„%1“ ist durch ein Kennwort geschützt.
Kennwort:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Kennwort</translation>
    </message>
    <message>
        <source>That password does not open it.</source>
        <translation>Dieses Kennwort öffnet es nicht.</translation>
    </message>
    <message>
        <source>Free software under the GNU Affero General Public License, version 3 or later</source>
        <translation>Freie Software unter der GNU Affero General Public License, Version 3 oder später</translation>
    </message>
    <message>
        <source>Source code</source>
        <translation>Quellcode</translation>
    </message>
    <message>
        <source>Add PDF files for conversion</source>
        <translation>PDF-Dateien zum Umwandeln hinzufügen</translation>
    </message>
    <message>
        <source>Convert the listed PDF files</source>
        <translation>Die aufgeführten PDF-Dateien umwandeln</translation>
    </message>
    <message>
        <source>Remove item from list</source>
        <translation>Eintrag aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Remove all items from list</source>
        <translation>Alle Einträge aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Open output directory</source>
        <translation>Ausgabeordner öffnen</translation>
    </message>
    <message>
        <source>Stop conversion</source>
        <translation>Umwandlung anhalten</translation>
    </message>
    <message>
        <source>Open Folvara help document.</source>
        <translation>Die Hilfe zu Folvara öffnen.</translation>
    </message>
    <message>
        <source>Visit Folvara hompage.</source>
        <translation>Die Webseite von Folvara besuchen.</translation>
    </message>
    <message>
        <source>About Folvara.</source>
        <translation>Über Folvara.</translation>
    </message>
    <message>
        <source>Quit the application.</source>
        <translation>Das Programm beenden.</translation>
    </message>
    <message>
        <source>Leave the pictures out of the books: smaller files, text only.</source>
        <translation>Die Bilder aus den Büchern weglassen: kleinere Dateien, nur Text.</translation>
    </message>
    <message>
        <source>Write all text in one size, so that the reader&apos;s size setting rules.</source>
        <translation>Allen Text in einer Größe schreiben, sodass die Größeneinstellung des Readers gilt.</translation>
    </message>
    <message>
        <source>Write all text in the reader&apos;s text colour.</source>
        <translation>Allen Text in der Textfarbe des Readers schreiben.</translation>
    </message>
    <message>
        <source>Keep each page&apos;s lines as they stand instead of flowing the text into paragraphs (columns read in turn, running headers left out).</source>
        <translation>Die Zeilen jeder Seite so behalten, wie sie stehen, statt den Text in Absätze fließen zu lassen (Spalten nacheinander gelesen, Kopfzeilen weggelassen).</translation>
    </message>
    <message>
        <source>Draw the book&apos;s cover from the document&apos;s first page.</source>
        <translation>Das Titelbild des Buchs aus der ersten Seite des Dokuments zeichnen.</translation>
    </message>
    <message>
        <source>MOBI books are copied to a Kindle over USB; EPUB books are sent with Send to Kindle (e-mail or the app).</source>
        <translation>MOBI-Bücher werden über USB auf einen Kindle kopiert; EPUB-Bücher werden mit Send to Kindle gesendet (E-Mail oder die App).</translation>
    </message>
    <message>
        <source>The folder that receives the books; a leading ~ is your home folder.</source>
        <translation>Der Ordner, der die Bücher erhält; ein führendes ~ ist Ihr persönlicher Ordner.</translation>
    </message>
    <message>
        <source>Show the folder typed above.</source>
        <translation>Den oben eingegebenen Ordner anzeigen.</translation>
    </message>
    <message>
        <source>Failed to create output path %1:<byte value="xd"/>
%2.<byte value="xd"/>
Please input a valid path.</source>
        <translation>Der Ausgabepfad %1 konnte nicht angelegt werden:<byte value="xd"/>
%2.<byte value="xd"/>
Bitte geben Sie einen gültigen Pfad ein.</translation>
    </message>
    <message>
        <source>%1 converted, %2 failed, %3 stopped in %4</source>
        <translation>%1 umgewandelt, %2 fehlgeschlagen, %3 angehalten in %4</translation>
    </message>
    <message>
        <source>Needs a password</source>
        <translation>Braucht ein Kennwort</translation>
    </message>
    <message>
        <source>The output folder %1 is not available.
Nothing was converted. Choose another folder, or plug in the device that holds it and convert again.</source>
        <translation>Der Ausgabeordner %1 ist nicht verfügbar.
Nichts wurde umgewandelt. Wählen Sie einen anderen Ordner, oder schließen Sie das Gerät an, das ihn enthält, und wandeln Sie erneut um.</translation>
    </message>
    <message>
        <source>Choose another folder...</source>
        <translation>Anderen Ordner wählen...</translation>
    </message>
    <message>
        <source>%1 of %2 files done</source>
        <translation>%1 von %2 Dateien fertig</translation>
    </message>
    <message>
        <source>Nothing on this computer opened %1</source>
        <translation>Nichts auf diesem Computer hat %1 geöffnet</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <source>Copied %1</source>
        <translation>%1 kopiert</translation>
    </message>
    <message>
        <source>Convert again</source>
        <translation>Erneut umwandeln</translation>
    </message>
    <message>
        <source>Enter password...</source>
        <translation>Kennwort eingeben...</translation>
    </message>
    <message>
        <source>A conversion is running. Stop it and quit?
The documents not converted yet are offered again at the next start.</source>
        <translation>Eine Umwandlung läuft. Anhalten und beenden?
Die noch nicht umgewandelten Dokumente werden beim nächsten Start wieder angeboten.</translation>
    </message>
    <message>
        <source>Folvara was closed during a conversion. Put the %1 documents it had not converted back on the list?</source>
        <translation>Folvara wurde während einer Umwandlung geschlossen. Die %1 Dokumente, die noch nicht umgewandelt waren, wieder in die Liste aufnehmen?</translation>
    </message>
    <message>
        <source>%1 was not added: %2</source>
        <translation>%1 wurde nicht hinzugefügt: %2</translation>
    </message>
    <message>
        <source>Add PDF, XPS or CBZ documents with Ctrl+O, or drop them here</source>
        <translation>Fügen Sie PDF-, XPS- oder CBZ-Dokumente mit Strg+O hinzu, oder ziehen Sie sie hierher</translation>
    </message>
    <message>
        <source>Folvara user guide</source>
        <translation>Folvara-Benutzerhandbuch</translation>
    </message>
    <message>
        <source>The user guide %1 cannot be read.</source>
        <translation>Das Benutzerhandbuch %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist yet: OK makes it.</source>
        <translation>Den Ordner %1 gibt es noch nicht: OK legt ihn an.</translation>
    </message>
    <message>
        <source>%1 is on the list already.</source>
        <translation>%1 ist schon in der Liste.</translation>
    </message>
</context>
<context>
    <name>ProgressPrinter</name>
    <message>
        <source>  page %1 of %2
</source>
        <translation>  Seite %1 von %2
</translation>
    </message>
    <message>
        <source>%1: failed: %2
</source>
        <translation>%1: fehlgeschlagen: %2
</translation>
    </message>
    <message>
        <source>%1 converted</source>
        <translation>%1 umgewandelt</translation>
    </message>
    <message>
        <source> (%1 with damage)</source>
        <translation> (%1 mit Schäden)</translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation>, %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>, %1 not converted (stopped)</source>
        <translation>, %1 nicht umgewandelt (angehalten)</translation>
    </message>
    <message>
        <source> page %1 of %2</source>
        <translation> Seite %1 von %2</translation>
    </message>
</context>
<context>
    <name>Reasons</name>
    <message>
        <source>converted with damage</source>
        <translation>mit Schäden umgewandelt</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>keine solche Datei</translation>
    </message>
    <message>
        <source>the document has no pages</source>
        <translation>das Dokument hat keine Seiten</translation>
    </message>
    <message>
        <source>damaged: its pages cannot be read</source>
        <translation>beschädigt: seine Seiten können nicht gelesen werden</translation>
    </message>
    <message>
        <source>needs a password</source>
        <translation>braucht ein Kennwort</translation>
    </message>
    <message>
        <source>nothing left to convert: the document holds only pictures and &apos;Ignore images&apos; is on</source>
        <translation>nichts mehr umzuwandeln: das Dokument enthält nur Bilder, und „Bilder weglassen“ ist an</translation>
    </message>
    <message>
        <source>the output folder cannot be written: %1</source>
        <translation>in den Ausgabeordner kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>not a PDF, XPS or CBZ document</source>
        <translation>kein PDF-, XPS- oder CBZ-Dokument</translation>
    </message>
    <message>
        <source>conversion failed</source>
        <translation>die Umwandlung ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>the MOBI builder could not make the book</source>
        <translation>der MOBI-Erzeuger konnte das Buch nicht bauen</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>angehalten</translation>
    </message>
    <message>
        <source>cannot read the file: %1</source>
        <translation>die Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>cannot open</source>
        <translation>kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>wrong password</source>
        <translation>falsches Kennwort</translation>
    </message>
    <message>
        <source>cannot load page %1</source>
        <translation>Seite %1 kann nicht geladen werden</translation>
    </message>
    <message>
        <source>cannot convert page %1</source>
        <translation>Seite %1 kann nicht umgewandelt werden</translation>
    </message>
    <message>
        <source>nothing to convert: the document holds no text and no pictures</source>
        <translation>nichts umzuwandeln: das Dokument enthält weder Text noch Bilder</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>nicht genug Speicher</translation>
    </message>
    <message>
        <source>cannot make the conversion engine</source>
        <translation>die Umwandlungsmaschine kann nicht erzeugt werden</translation>
    </message>
    <message>
        <source>no writer for the pages</source>
        <translation>kein Schreiber für die Seiten</translation>
    </message>
    <message>
        <source>the conversion engine is not available</source>
        <translation>die Umwandlungsmaschine ist nicht verfügbar</translation>
    </message>
    <message>
        <source>the MOBI builder is not available</source>
        <translation>der MOBI-Erzeuger ist nicht verfügbar</translation>
    </message>
    <message>
        <source>cannot start the MOBI builder: %1</source>
        <translation>der MOBI-Erzeuger kann nicht gestartet werden: %1</translation>
    </message>
    <message>
        <source>builder timed out</source>
        <translation>der MOBI-Erzeuger hat zu lange gebraucht</translation>
    </message>
    <message>
        <source>the MOBI builder crashed</source>
        <translation>der MOBI-Erzeuger ist abgestürzt</translation>
    </message>
    <message>
        <source>the MOBI builder produced no file</source>
        <translation>der MOBI-Erzeuger hat keine Datei erzeugt</translation>
    </message>
    <message>
        <source>the MOBI builder produced no file (exit status %1)</source>
        <translation>der MOBI-Erzeuger hat keine Datei erzeugt (Exit-Status %1)</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>cannot write to %1: %2</source>
        <translation>in %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>cannot make the folder %1: %2</source>
        <translation>der Ordner %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>no output folder is set</source>
        <translation>kein Ausgabeordner ist eingestellt</translation>
    </message>
    <message>
        <source>cannot write to the output folder %1: %2</source>
        <translation>in den Ausgabeordner %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>cannot write to %1: no free name for %2</source>
        <translation>in %1 kann nicht geschrieben werden: kein freier Name für %2</translation>
    </message>
    <message>
        <source>page %1 could not be read</source>
        <translation>Seite %1 konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>pages %1 could not be read</source>
        <translation>Seiten %1 konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>the table of contents could not be kept</source>
        <translation>das Inhaltsverzeichnis konnte nicht übernommen werden</translation>
    </message>
</context>
</TS>
