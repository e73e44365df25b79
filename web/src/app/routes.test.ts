import { documentTitle, resolvePage } from './routes';

describe('resolvePage and the document title', () => {
  test.each([
    // [path, hash, page, title]
    ['/', '', 'game', 'Hoje: Quillmark'],
    ['/', '#', 'game', 'Hoje: Quillmark'],
    ['/', '#/', 'game', 'Hoje: Quillmark'],
    ['/', '#board', 'board', 'Tarefas: Quillmark'],
    ['/', '#/board', 'board', 'Tarefas: Quillmark'],
    ['/', '#/board?card=7', 'board', 'Tarefas: Quillmark'],
    ['/', '#/study/abc', 'study', 'Estudo: Quillmark'],
    ['/', '#/study?x=1', 'study', 'Estudo: Quillmark'],
    ['/', '#/architect#top', 'architect', 'Assistente: Quillmark'],
    ['/', '#/papers', 'papers', 'Paper Review: Quillmark'],
    ['/', '#/wishes', 'wishes', 'Objetivos: Quillmark'],
    ['/', '#/notes', 'notes', 'Notas: Quillmark'],
    ['/', '#/analytics', 'analytics', 'Progresso: Quillmark'],
    ['/', '#/memories', 'memories', 'Sobre você: Quillmark'],
    ['/', '#/integrations', 'integrations', 'Integrações: Quillmark'],
    ['/', '#/admin', 'admin', 'Console: Quillmark'],
    ['/', '#/native-check', 'native-check', 'Hoje: Quillmark'],
    ['/', '#native-check', 'native-check', 'Hoje: Quillmark'],
    ['/', '#/native-check?x=1', 'game', 'Hoje: Quillmark'],
    ['/', '#/native-check/more', 'game', 'Hoje: Quillmark'],
    ['/', '#//board', 'game', 'Hoje: Quillmark'],
    ['/', '#/xyz', 'game', 'Hoje: Quillmark'],
    ['/', '#/Board', 'game', 'Hoje: Quillmark'],
    ['/', '#/__logout', 'game', 'Hoje: Quillmark'],
    ['/admin', '', 'admin', 'Console: Quillmark'],
    ['/admin', '#/board', 'board', 'Tarefas: Quillmark'],
    ['/admin', '#/xyz', 'game', 'Hoje: Quillmark'],
    ['/admin/', '', 'game', 'Hoje: Quillmark'],
    ['/index.html', '', 'game', 'Hoje: Quillmark'],
  ])('%s %s → %s, title %j', (pathname, hash, page, title) => {
    const key = resolvePage({ pathname, hash });
    expect(key).toBe(page);
    expect(documentTitle(key)).toBe(title);
  });

  test('reads the window address when given none', () => {
    window.location.hash = '#/memories/abc';
    expect(resolvePage()).toBe('memories');
    window.location.hash = '';
  });
});
