#pragma once

// Grist texts that OpenProject's PostgreSQL database cannot store. A text with a NUL character
// would be refused by the server at the statement (or the request) that writes it, after the
// changes before it were made, and every later run would stop there again: such a text is
// refused while the plan is made, before anything is written, with or without --apply.

#include <bauhof_basisdaten/grist_dauerauftrag.hpp>
#include <bauhof_basisdaten/grist_haushaltstelle.hpp>
#include <bauhof_basisdaten/grist_taetigkeit.hpp>
#include <werkmolch_grist/records.hpp>

namespace bauhof {

// Each throws, for the first text with a NUL character, the general error value "The Grist
// table <table quoted> holds a NUL character in the column <column quoted> of the row with
// <key column> <key>, which OpenProject's database cannot store; nothing was changed", naming
// the table, the column and the row's key as Grist names them.

// The budget lines' Haushaltstelle_Kostenstelle and Text (table "Haushaltstellen_Kostenstellen").
void refuse_unstorable_texts(
    const werkmolch_grist::Records<bauhof_basisdaten::GristHaushaltstelle>& rows);
// The activities' Text (table "Taetigkeiten").
void refuse_unstorable_texts(
    const werkmolch_grist::Records<bauhof_basisdaten::GristTaetigkeit>& rows);
// A standing order's budget line (Haushaltsstelle_id) and Text (table "Dauerauftraege").
void refuse_unstorable_texts(const bauhof_basisdaten::GristDauerauftrag& row);

}  // namespace bauhof
