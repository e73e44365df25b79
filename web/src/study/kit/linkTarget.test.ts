import { describe, expect, it } from 'vitest';
import { linkTarget } from './linkTarget';

// How each address is drawn: in the desktop program, in a browser build, in a paper's text.
// "window" is a new browsing context, "route" the main window's hash route, "text" a place inside
// the text the link belongs to, null the label alone.
type Drawn = { href: string; opens: 'window' | 'route' | 'text' } | null;
const web = (href: string): Drawn => ({ href, opens: 'window' });
const route = (href: string): Drawn => ({ href, opens: 'route' });

describe('linkTarget', () => {
  it.each<[string, string, Drawn, Drawn, Drawn]>([
    // name, address, desktop program, browser build, paper text
    ['http', 'http://exemplo.com.br/aula', web('http://exemplo.com.br/aula'), web('http://exemplo.com.br/aula'), web('http://exemplo.com.br/aula')],
    ['HTTPS in capitals', 'HTTPS://EXEMPLO.COM', web('HTTPS://EXEMPLO.COM'), web('HTTPS://EXEMPLO.COM'), web('HTTPS://EXEMPLO.COM')],
    // A page by its navigation label, its rest left for the page to read.
    ['a label with a group', '/estudo/trilhas/(calculo)/derivadas', route('#/study/trilhas/(calculo)/derivadas'), web('#/study/trilhas/(calculo)/derivadas'), null],
    ['a label alone', '/tarefas', route('#/board'), web('#/board'), null],
    ['a label with a query', '/hoje?x=1', route('#/game?x=1'), web('#/game?x=1'), null],
    ['a label in capitals', '/NOTAS', route('#/notes'), web('#/notes'), null],
    ['a label with accents, written out', '/integra%C3%A7%C3%B5es/mcp', route('#/integrations/mcp'), web('#/integrations/mcp'), null],
    ['a label without its accents', '/integracoes', route('#/integrations'), web('#/integrations'), null],
    ['a label of two words', '/sobre-voce', route('#/memories'), web('#/memories'), null],
    ['the goals page', '/objetivos', route('#/wishes'), web('#/wishes'), null],
    ['the progress page', '/progresso/semana', route('#/analytics/semana'), web('#/analytics/semana'), null],
    // A page by its key.
    ['a key', '/study/resumo', route('#/study/resumo'), web('#/study/resumo'), null],
    ['a key with a query', '/board?card=7', route('#/board?card=7'), web('#/board?card=7'), null],
    // Paths that name no page: the label alone.
    ['a path of no page', '/trilhas/calculo', null, null, null],
    ['a page word further in', '/curso/estudo', null, null, null],
    ['a bare slash', '/', null, null, null],
    ['a broken escape', '/%E0%A4%A', null, null, null],
    // A place inside the text: never the route.
    ['an anchor', '#topo', { href: '#topo', opens: 'text' }, { href: '#topo', opens: 'text' }, null],
    ['an anchor that looks like a route', '#/board', { href: '#/board', opens: 'text' }, { href: '#/board', opens: 'text' }, null],
    ['an empty anchor', '#', null, null, null],
    ['a script address', 'javascript:alert(1)', null, null, null],
    ['a data address', 'data:text/html,<b>x</b>', null, null, null],
    ['a host-relative address', '//exemplo.com/x', null, null, null],
    ['a slash and a backslash', '/\\exemplo.com/x', null, null, null],
    ['a mail address', 'mailto:monitor@escola.br', null, null, null],
    ['a relative address', 'estudo/trilhas', null, null, null],
    ['an empty address', '', null, null, null],
  ])('%s', (_name, address, desktop, browser, paper) => {
    const drawn = (options: Parameters<typeof linkTarget>[1]): Drawn => {
      const target = linkTarget(address, options);
      return target && { href: target.href, opens: target.kind === 'anchor' ? 'text' : target.newWindow ? 'window' : 'route' };
    };
    expect(drawn({ native: true })).toEqual(desktop);
    expect(drawn({ native: false })).toEqual(browser);
    expect(drawn({ native: true, webOnly: true })).toEqual(paper);
    expect(drawn({ native: false, webOnly: true })).toEqual(paper);
  });

  it('an anchor carries its name as written, escapes read', () => {
    expect(linkTarget('#passo%20a%20passo', { native: true })).toMatchObject({ kind: 'anchor', name: 'passo a passo' });
  });
});
