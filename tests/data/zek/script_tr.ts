<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>lua</name>
    <message>
        <source>Il reste %1 cartes sur %2</source>
        <translation>%1 cards left out of %2</translation>
    </message>
</context>
</TS>
