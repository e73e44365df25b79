import { fireEvent, render, screen } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import { ToolCallView } from './ToolCallView';
import { READ_TOOLS, TOOL_LABELS, WRITE_TOOLS } from './toolCalls';

const GROUPS: Record<string, 'read' | 'write' | 'other'> = {
  get_player_status: 'read', check_stamina: 'read', get_shadow_army: 'read', list_shadows: 'read',
  list_active_quests: 'read', list_skills: 'read', get_exp_log: 'read', query_events: 'read',
  check_daily_survival: 'read', get_active_penalties: 'read', list_inventory: 'read',
  list_recurring_quests: 'read', list_shadow_missions: 'read', view_board: 'read', view_sprints: 'read',
  find_cards_by_due: 'read', get_overdue_cards: 'read', create_card: 'write', update_card: 'write',
  delete_card: 'write', finalize_sprint: 'write', scan_meetings_for_cards: 'write',
  list_recent_meetings: 'other', get_meeting_summary: 'other', study_add_source: 'other',
  study_ask: 'read', study_quiz: 'other', study_flashcards: 'other', study_guide: 'read', study_status: 'read',
};

test('the tables name thirty tools, each in one group', () => {
  expect(Object.keys(TOOL_LABELS).sort()).toEqual(Object.keys(GROUPS).sort());
  for (const [name, group] of Object.entries(GROUPS)) {
    expect([READ_TOOLS.has(name), WRITE_TOOLS.has(name)]).toEqual([group === 'read', group === 'write']);
  }
});

test.each([...Object.entries(GROUPS), ['mystery_tool', 'other'] as const])('%s is drawn as a %s tool with its label', (name, group) => {
  const label = TOOL_LABELS[name] ?? 'Consultando dados';
  const { container, unmount } = renderStrict(<ToolCallView tool={{ id: 'c', name, args: '', result: 'linha de resultado' }} />);
  expect(container.querySelector(`[data-tool-group="${group}"]`)).not.toBeNull();
  expect(container.textContent).toContain(group === 'other' ? `${label}: resultado` : label);
  unmount();
});

test.each([
  { result: 'Card movido para Done.', tone: 'ok' },
  { result: '✅ pronto', tone: 'ok' },
  { result: 'Tarefa CRIADA', tone: 'ok' },
  { result: 'Erro: card não encontrado.', tone: 'neutral' },
])('a write result "$result" is $tone', ({ result, tone }) => {
  const { container } = renderStrict(<ToolCallView tool={{ id: 'c', name: 'update_card', args: '', result }} />);
  expect(container.querySelector('[data-tool-group="write"]')?.getAttribute('data-tone')).toBe(tone);
  expect(screen.getByRole('button', { name: 'Abrir Tarefas' })).toBeInTheDocument();
});

test('without a result a spinning pill stays', () => {
  const { container } = renderStrict(<ToolCallView tool={{ id: 'c', name: 'view_board', args: '{}' }} />);
  const pill = container.querySelector('[data-tool-state="running"]');
  expect(pill?.textContent).toBe('Tarefas');
  expect(pill?.getAttribute('title')).toBe('Tarefas');
});

describe('a long tool result', () => {
  it('draws its first part, and more on request', () => {
    const result = 'r'.repeat(3_000_000);
    const { container } = render(<ToolCallView tool={{ id: 'c1', name: 'create_card', args: '{}', result }} />);
    const drawn = () => (container.querySelector('pre')?.textContent ?? '').replace(/…\s*Mostrar mais$/, '').length;
    expect(drawn()).toBe(6000);
    fireEvent.click(screen.getByRole('button', { name: 'Mostrar mais' }));
    expect(drawn()).toBe(12_000);
  });
});
