// The hall of fame on the end page, and the Recruit choice before the game.
//
// The game keeps the table in local storage ('vorthane.scores', the text its
// desktop keeps in a file) and hands the page its battle's table once it
// has ended (Module.hallOfFame: rows of score, rank, wave, date and name,
// separated by tabs, and the battle's own row). The page lays the rows out,
// marks the battle's, and lets the player edit the name: kept for the next
// battle ('vorthane.name'), and written into the battle's own line.
'use strict';

window.VorthaneScores = (function () {
  var scoresKey = 'vorthane.scores';
  var nameKey = 'vorthane.name';
  var recruitKey = 'vorthane.recruit';
  // As the game's own rule for a name (shell/HallOfFame's cleanName): plain
  // letters for letters with diacritics, else printable ASCII only, no
  // spaces at either end, at most 20 characters.
  var nameLength = 20;
  // Letters no mark makes, and typed punctuation, as text/PlainLetters
  // spells them; every other letter with marks loses them.
  var spelt = {
    '\u00a0': ' ', '\u00c6': 'AE', '\u00e6': 'ae', '\u00d0': 'D', '\u00f0': 'd',
    '\u00d7': 'x', '\u00d8': 'O', '\u00f8': 'o', '\u00de': 'Th', '\u00fe': 'th',
    '\u00df': 'ss', '\u1e9e': 'SS', '\u0110': 'D', '\u0111': 'd', '\u0126': 'H',
    '\u0127': 'h', '\u0131': 'i', '\u0132': 'IJ', '\u0133': 'ij', '\u0138': 'k',
    '\u013f': 'L', '\u0140': 'l', '\u0141': 'L', '\u0142': 'l', '\u014a': 'N',
    '\u014b': 'n', '\u0152': 'OE', '\u0153': 'oe', '\u0166': 'T', '\u0167': 't',
    '\u017f': 's', '\u2018': "'", '\u2019': "'", '\u201a': "'", '\u201c': '"',
    '\u201d': '"', '\u201e': '"', '\u2010': '-', '\u2011': '-', '\u2012': '-',
    '\u2013': '-', '\u2014': '-', '\u2026': '...'
  };

  function stored(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }

  function store(key, value) {
    try {
      window.localStorage.setItem(key, value);
      return true;
    } catch (e) {
      return false;
    }
  }

  function cleanName(name) {
    var printable = String(name).normalize('NFC')
      .replace(/[^\x20-\x7e]/g, function (c) {
        if (spelt[c] !== undefined) return spelt[c];
        var bare = c.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
        return /^[\x20-\x7e]+$/.test(bare) ? bare : '';
      })
      .replace(/^ +/, '');
    return printable.substring(0, nameLength).replace(/ +$/, '');
  }

  // Writes `name` into the battle's own line: the place-th line of its
  // difficulty in the kept text, which the game writes best first.
  function renameKept(recruit, place, name) {
    var text = stored(scoresKey);
    if (text === null) return false;
    var difficulty = recruit ? 'recruit' : 'standard';
    var lines = text.split('\n');
    var seen = -1;
    for (var i = 0; i < lines.length; i++) {
      var fields = lines[i].split('\t');
      if (fields.length !== 5 || fields[0] !== difficulty) continue;
      seen += 1;
      if (seen === place) {
        fields[4] = name;
        lines[i] = fields.join('\t');
        return store(scoresKey, lines.join('\n'));
      }
    }
    return false;
  }

  function cell(row, text, className) {
    var td = document.createElement('td');
    td.textContent = text;
    if (className) td.className = className;
    row.appendChild(td);
    return td;
  }

  // The table of the battle's difficulty, its own row marked.
  function showTable(hall) {
    var section = document.getElementById('hall');
    var body = document.getElementById('hall-rows');
    body.textContent = '';
    var rows = hall.rows.split('\n').filter(function (line) { return line !== ''; });
    document.getElementById('hall-title').textContent =
      hall.recruit ? 'Hall of Fame - Recruit' : 'Hall of Fame';
    rows.forEach(function (line, index) {
      var fields = line.split('\t');
      var row = document.createElement('tr');
      if (index === hall.place) row.className = 'marked';
      cell(row, (index + 1) + '.', 'place');
      cell(row, fields[0], 'score');
      cell(row, fields[4], 'name');
      cell(row, fields[1], 'rank');
      cell(row, fields[2], 'wave');
      cell(row, fields[3], 'date');
      body.appendChild(row);
    });
    section.hidden = rows.length === 0;
  }

  function showName(hall) {
    var field = document.getElementById('player-name');
    field.value = stored(nameKey) || '';
    field.onchange = function () {
      var name = cleanName(field.value);
      field.value = name;
      store(nameKey, name);
      if (hall && hall.place >= 0 && name !== '' && renameKept(hall.recruit, hall.place, name)) {
        var marked = document.querySelector('#hall-rows tr.marked td.name');
        if (marked) marked.textContent = name;
      }
    };
  }

  function setUpRecruit() {
    var box = document.getElementById('recruit');
    if (!box) return;
    box.checked = stored(recruitKey) === '1';
    box.addEventListener('change', function () {
      store(recruitKey, box.checked ? '1' : '0');
    });
  }

  setUpRecruit();

  return {
    // The game's command line: the Recruit battle when the player chose it.
    gameArguments: function () {
      return stored(recruitKey) === '1' ? ['--recruit'] : [];
    },
    // Called by the page's end: the table (when the battle reached the
    // closing screen) and the name field.
    showEnd: function (hall) {
      if (hall) showTable(hall);
      showName(hall);
    },
    cleanName: cleanName
  };
})();
