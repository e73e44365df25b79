// Finding elements as a user does, by role and accessible name, in WebKitWebDriver, which has no
// such locator: each finder is a custom selenium locator that runs one script in the page. They
// work wherever a `By` does: driver.findElement(s), element.findElement(s) (searching inside that
// element) and until.elementLocated.
//   byRole('button', 'Registrar')            name equal to the text, spaces collapsed
//   byRole('dialog', /^\[ FOCO/)             name matching a pattern
//   byRole('button', { description })        by the accessible description (a title beside the text)
//   byLabel('Email')                         the form field with that label
//   byText('FOCO')                           the innermost element showing that text
// Hidden elements (display: none, no box, visibility: hidden, inside aria-hidden) are never found.

// Runs in the page: `query` is { kind: 'role' | 'label' | 'text', role, name, description }, each
// text match either { text } or { source, flags }; `root` is the element to search in, or null.
function findInPage(query, root) {
  const squash = (text) => (text ?? '').replace(/\s+/g, ' ').trim();
  const matches = (value, spec) => {
    if (!spec) return true;
    const text = squash(value);
    return 'text' in spec ? text === squash(spec.text) : new RegExp(spec.source, spec.flags).test(text);
  };
  const hidden = (el) => {
    if (el.closest('[aria-hidden="true"], [hidden]')) return true;
    if (el.getClientRects().length === 0) return true;
    return getComputedStyle(el).visibility === 'hidden';
  };
  const FIELDS = 'input:not([type="hidden"]), select, textarea';
  const TEXTBOX_TYPES = ['', 'text', 'email', 'tel', 'url', 'search'];
  const landmarkOutside = (el, tag) => !el.parentElement?.closest(`article, aside, main, nav, section, ${tag}`) || null;
  const implicitRole = (el) => {
    const tag = el.localName;
    if (tag === 'button') return 'button';
    if (tag === 'a' || tag === 'area') return el.hasAttribute('href') ? 'link' : null;
    if (/^h[1-6]$/.test(tag)) return 'heading';
    if (tag === 'input') {
      const type = (el.getAttribute('type') ?? '').toLowerCase();
      if (['button', 'submit', 'reset', 'image'].includes(type)) return 'button';
      if (type === 'checkbox' || type === 'radio') return type;
      if (type === 'range') return 'slider';
      if (TEXTBOX_TYPES.includes(type)) return el.hasAttribute('list') ? 'combobox' : 'textbox';
      return null;
    }
    if (tag === 'textarea') return 'textbox';
    if (tag === 'select') return el.multiple || el.size > 1 ? 'listbox' : 'combobox';
    if (tag === 'nav') return 'navigation';
    if (tag === 'main') return 'main';
    if (tag === 'dialog') return 'dialog';
    if (tag === 'footer') return landmarkOutside(el, 'footer') && 'contentinfo';
    if (tag === 'header') return landmarkOutside(el, 'header') && 'banner';
    if (tag === 'ul' || tag === 'ol') return 'list';
    if (tag === 'li') return 'listitem';
    if (tag === 'img') return el.getAttribute('alt') === '' ? 'presentation' : 'img';
    if (tag === 'output') return 'status';
    if (tag === 'form') return 'form';
    if (tag === 'section') return el.hasAttribute('aria-label') || el.hasAttribute('aria-labelledby') ? 'region' : null;
    return null;
  };
  const roleOf = (el) => squash(el.getAttribute('role')).split(' ')[0] || implicitRole(el);
  const NAME_FROM_CONTENT = new Set(['button', 'link', 'heading', 'checkbox', 'radio', 'switch', 'tab', 'menuitem',
    'menuitemcheckbox', 'menuitemradio', 'option', 'cell', 'columnheader', 'rowheader', 'row', 'tooltip', 'treeitem']);
  const contentText = (node) => {
    if (node.nodeType === Node.TEXT_NODE) return node.data;
    if (node.nodeType !== Node.ELEMENT_NODE || node.getAttribute('aria-hidden') === 'true') return '';
    if (node.localName === 'script' || node.localName === 'style' || getComputedStyle(node).display === 'none') return '';
    const label = node.getAttribute('aria-label');
    if (label && label.trim()) return label;
    if (node.localName === 'img') return node.getAttribute('alt') ?? '';
    return [...node.childNodes].map(contentText).join('');
  };
  const byIds = (el, attribute) => {
    const ids = squash(el.getAttribute(attribute));
    if (!ids) return null;
    return ids.split(' ').map((id) => document.getElementById(id)).filter(Boolean).map(contentText).join(' ');
  };
  const nameOf = (el, role) => {
    const labelled = byIds(el, 'aria-labelledby');
    if (labelled !== null && squash(labelled)) return labelled;
    const label = el.getAttribute('aria-label');
    if (label && label.trim()) return label;
    if (el.matches(FIELDS) && el.labels?.length) return [...el.labels].map(contentText).join(' ');
    if (el.localName === 'img' && el.getAttribute('alt')) return el.getAttribute('alt');
    if (NAME_FROM_CONTENT.has(role)) {
      const text = contentText(el);
      if (squash(text)) return text;
    }
    return el.getAttribute('title') ?? (el.matches(FIELDS) ? el.getAttribute('placeholder') ?? '' : '');
  };
  const descriptionOf = (el, role) => {
    const described = byIds(el, 'aria-describedby');
    if (described !== null) return described;
    const title = el.getAttribute('title') ?? '';
    return squash(title) && squash(nameOf(el, role)) !== squash(title) ? title : '';
  };

  const scope = root ?? document;
  const all = [...scope.querySelectorAll('*')];
  if (query.kind === 'text') {
    const found = all.filter((el) => matches(el.textContent, query.name) && !hidden(el));
    return found.filter((el) => !found.some((other) => other !== el && el.contains(other)));
  }
  return all.filter((el) => {
    const role = roleOf(el);
    if (query.kind === 'label' ? !el.matches(FIELDS) : role !== query.role) return false;
    return matches(nameOf(el, role), query.name) && matches(descriptionOf(el, role), query.description) && !hidden(el);
  });
}

const textSpec = (value) => {
  if (value === undefined || value === null) return null;
  return value instanceof RegExp ? { source: value.source, flags: value.flags } : { text: String(value) };
};

function locator(query) {
  return (context) => {
    // A driver searches the page; an element (element.findElement) searches inside itself.
    const inElement = typeof context.getDriver === 'function';
    const driver = inElement ? context.getDriver() : context;
    return driver.executeScript(findInPage, query, inElement ? context : null);
  };
}

/**
 * Elements of `role` whose accessible name is `name` (text or pattern; any name when left out),
 * or byRole(role, { name, description }) to match the accessible description as well.
 */
export function byRole(role, name) {
  const { name: named, description } = name !== null && typeof name === 'object' && !(name instanceof RegExp) ? name : { name };
  return locator({ kind: 'role', role, name: textSpec(named), description: textSpec(description) });
}

/** Form fields (input, select, textarea) whose label, its accessible name, is `name`. */
export function byLabel(name) {
  return locator({ kind: 'label', name: textSpec(name) });
}

/** The innermost elements whose whole text, spaces collapsed, is `text` (or matches a pattern). */
export function byText(text) {
  return locator({ kind: 'text', name: textSpec(text) });
}
