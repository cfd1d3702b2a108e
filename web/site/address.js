// The page's address: its parameters as the bytes they stand for, and the
// address that reproduces what is shown (the sample and the keys so far).

const encoder = new TextEncoder();

// The bytes of one percent-encoded parameter: %XX as that byte, + as a
// blank, every other character in UTF-8, a % not followed by two hex
// digits as itself (as URLSearchParams reads it).
export function percentDecoded(text) {
  const bytes = [];
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (c === '%' && /^[0-9a-fA-F]{2}$/.test(text.slice(i + 1, i + 3))) {
      bytes.push(parseInt(text.slice(i + 1, i + 3), 16));
      i += 2;
    } else if (c === '+') {
      bytes.push(32);
    } else if (c < '\x80') {
      bytes.push(c.charCodeAt(0));
    } else {
      const code = text.codePointAt(i);
      if (code > 0xffff) ++i;
      bytes.push(...encoder.encode(String.fromCodePoint(code)));
    }
  }
  return new Uint8Array(bytes);
}

// Each parameter of a query ("?a=1&b=2") as [name, raw value], in order.
export function parameters(query) {
  return query.replace(/^\?/, '').split('&').filter((part) => part !== '').map((part) => {
    const equals = part.indexOf('=');
    return equals < 0 ? [part, ''] : [part.slice(0, equals), part.slice(equals + 1)];
  });
}

// The parameters as bytes, the first of each name: what the program reads
// as its settings (?keys= as SCFVIEW_KEYS and so on).
export function settingsOf(query) {
  const settings = {};
  for (const [name, raw] of parameters(query)) {
    const key = new TextDecoder().decode(percentDecoded(name));
    if (!(key in settings)) settings[key] = percentDecoded(raw);
  }
  return settings;
}

// The query that gives what is shown: the address's own parameters as they
// were written, the sample, and the keys typed so far after the address's;
// not the painter's ?paint (paint.js), since the viewer shows.
export function queryFor(query, sample, typedWords) {
  const kept = parameters(query).filter(([name]) => !['sample', 'keys', 'paint'].includes(name));
  const keys = parameters(query).find(([name]) => name === 'keys');
  const written = keys ? [keys[1]] : [];
  const allKeys = written.concat(typedWords.map(encodeURIComponent)).filter((w) => w !== '');
  const parts = [];
  if (sample) parts.push(`sample=${encodeURIComponent(sample)}`);
  if (allKeys.length > 0) parts.push(`keys=${allKeys.join('+')}`);
  for (const [name, raw] of kept) parts.push(`${name}=${raw}`);
  return parts.length > 0 ? `?${parts.join('&')}` : '';
}
